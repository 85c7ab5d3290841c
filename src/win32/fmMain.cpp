/*
 * Builds the main window from a fixed table of controls, hooks each control to its wrapper in
 * `ui`, and routes the window's messages to the handlers and to the skin. The constructor keeps a
 * strict order: class, window, controls, wrappers, then layout, and only then the binding to
 * files, settings and loop, with FormCreate last. The window procedure finds the form through
 * GWLP_USERDATA, which is set at WM_NCCREATE and cleared before the destructor destroys the
 * window. Everything measured in pixels is redone by layOut, on creation and again on every
 * density change.
 */
#include "fmMain.h"

#include "Application.h"
#include "CaptionFit.h"
#include "Dpi.h"
#include "SpeedValues.h"
#include "Strings.h"
#include "resource.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// With no sizing frame and no minimize or maximize box, the window stays at the layout's size
// scaled to the density; layOut passes the same style to Dpi::adjustWindowRect, so the frame it
// works out matches the window created here.
constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// A dialog's frame, and its own button on the task bar.
constexpr DWORD WindowExtendedStyle = WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

// SS_NOPREFIX shows an ampersand in a label as itself, not as an underline on the next character.
constexpr DWORD LabelStyle = WS_CHILD | WS_VISIBLE | SS_NOPREFIX;
// TBS_FIXEDLENGTH is what lets setThumbLength in layOut change the thumb's size.
constexpr DWORD SliderStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS | TBS_FIXEDLENGTH;
// The buttons are created without text; onNotify has the skin draw each one with its glyph.
constexpr DWORD ButtonStyle = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
// The horizontal scroll bar is added once the control exists: an edit control created with
// one does not wrap its lines.
constexpr DWORD TextBoxStyle
    = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL;

// In creation order, which is also the order Tab walks.
constexpr std::array<LayoutEntry, 11> Layout = {{
    {L"lWord", WC_STATICW, 6, 30, 550, 59, LabelStyle | SS_CENTER | SS_CENTERIMAGE, 0, ControlId::lWord,
     L"Zorvane by Tavrik"},
    {L"tbM", TRACKBAR_CLASSW, 7, 123, 549, 30, SliderStyle | TBS_BOTH, 0, ControlId::tbM, L"Reading position"},
    {L"Label1", WC_STATICW, 8, 183, 139, 13, LabelStyle, 0, ControlId::Label1, L"Load or paste your text here"},
    {L"m1", WC_EDITW, 6, 202, 550, 119, TextBoxStyle, WS_EX_CLIENTEDGE, ControlId::m1, L""},
    {L"btnOpen", WC_BUTTONW, 6, 331, 80, 41, ButtonStyle, 0, ControlId::btnOpen, L""},
    {L"btnStop", WC_BUTTONW, 92, 331, 80, 41, ButtonStyle, 0, ControlId::btnStop, L""},
    {L"SpeedButton1", WC_BUTTONW, 178, 331, 80, 41, ButtonStyle, 0, ControlId::SpeedButton1, L""},
    {L"SpeedButton2", WC_BUTTONW, 264, 331, 80, 41, ButtonStyle, 0, ControlId::SpeedButton2, L""},
    {L"tbSpeed", TRACKBAR_CLASSW, 356, 332, 200, 28, SliderStyle | TBS_TOP | TBS_TOOLTIPS, 0, ControlId::tbSpeed,
     L"Words per minute"},
    {L"lWPM", WC_STATICW, 356, 359, 200, 13, LabelStyle | SS_CENTER, 0, ControlId::lWPM, L"Words per minute"},
    {L"sb1", STATUSCLASSNAMEW, 0, 380, 574, 19, WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN | CCS_NORESIZE, 0,
     ControlId::sb1, L""},
}};

// Values of the two sliders that the layout sets.
constexpr int PositionPageSize = 100, PositionTickInterval = 10, PositionThumbLength = 10;
// These lengths are pixels at 96 dots per inch, scaled in layOut; the page sizes and tick
// intervals are in the bars' own values.
constexpr int SpeedPageSize = 10, SpeedTickInterval = 50, SpeedThumbLength = 15;
// The position bar starts on 1 to this value, at 1; these values are put on the control before
// ui.tbM.attach.
constexpr int LayoutMaximumPosition = 1000;

// Character heights, in pixels at 96 dots per inch.
constexpr int FontHeight = 11, WordFontHeight = 48;
// Between the status bar's text and its ends.
constexpr int StatusTextMargin = 4;

// The height is negated, which asks GDI for the character height rather than the cell height. The
// caller owns the font through the returned handle.
GdiHandle<HFONT> pixelFont(const wchar_t *family, int height, BYTE charSet, UINT dpi)
{
    return GdiHandle<HFONT>(CreateFontW(-Dpi::scaled(height, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charSet,
                                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                        DEFAULT_PITCH | FF_DONTCARE, family));
}

// A label's rectangle, scaled from the layout's, grown where its text needs more: the fonts'
// heights are rounded to whole pixels, and their widths do not grow in proportion with
// them, so that at some densities a text is wider or higher than its label.
void holdText(HWND label, RECT &rect)
{
    const std::u16string text = windowText(label);
    SIZE size{};
    {
        // The window DC is released at the end of this block, before the label is moved. The
        // label's own font is selected because a fresh window DC holds the system font.
        const WindowDC context(label);
        const Selected font(context.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
        size = singleLineExtent(context.get(), text);
    }
    // For example, a left-aligned label 139 wide with text 150 wide has 11 missing and grows 11 to
    // the right. A centred one moves its left 5 (11 / 2) and its right 6, so the text stays
    // centred.
    const LONG missing = size.cx - (rect.right - rect.left);
    if (missing > 0) {
        const bool centred = (GetWindowLongPtrW(label, GWL_STYLE) & SS_TYPEMASK) == SS_CENTER;
        rect.left -= centred ? missing / 2 : 0;
        rect.right = rect.left + size.cx;
    }
    // The height only grows, never shrinks below the scaled layout height.
    rect.bottom = std::max(rect.bottom, rect.top + size.cy);
}

} // namespace

// The form passes itself as the creation parameter. The window procedure stores it and sets
// m_window at WM_NCCREATE, which is why m_window, not CreateWindowExW's return, is checked for
// failure.
TForm8::TForm8(const StandIns &standIns)
{
    registerClass();
    CreateWindowExW(WindowExtendedStyle, ClassName, L"Zorvane", WindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, ClientWidth,
                    ClientHeight, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (m_window == nullptr)
        throw Failure(u"Cannot create the main window");
    m_dpi = Dpi::ofWindow(m_window);
    // Wrappers attach to controls that must already exist, and layOut uses the attached wrappers
    // (captions, thumbs, glyphs, skin), so this order must hold.
    createControls();
    bindControls();
    layOut();
    m_system.loop.setMainWindow(m_window);
    openDialog.setOwner(m_window);
    // A chooser or settings key passed in replaces the form's own open dialog or registry key;
    // either one left null falls back to the form's.
    FileChooser *od1 = standIns.od1 != nullptr ? standIns.od1 : &openDialog;
    SettingsKey &settingsKey = standIns.settings != nullptr ? *standIns.settings : m_system.registry;
    bind({&ui.tbM, &ui.tbSpeed, &ui.lWord, &ui.lWPM, &ui.m1, &ui.sb1, od1},
         {m_system.files, m_system.ansiCodePage, settingsKey, Application::errorReport(), m_system.loop, *this});
    Application::instance().setMainWindow(m_window);

    // The handler runs last, when every control, wrapper and collaborator is in place.
    FormCreate();
}

TForm8::~TForm8()
{
    // The application is left without a main window only if it still names this one.
    if (Application::instance().mainWindow() == m_window)
        Application::instance().setMainWindow(nullptr);
    // The window may already be gone, destroyed through onClose. Clearing GWLP_USERDATA first
    // sends the messages of the destruction, WM_DESTROY among them, to DefWindowProcW, so none of
    // them reaches this half-destroyed form and onDestroy posts no quit.
    if (m_window != nullptr && IsWindow(m_window)) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

void TForm8::registerClass()
{
    WNDCLASSEXW windowClass{};
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The class is registered once per module; a later form finds it and reuses it.
    if (GetClassInfoExW(instance, ClassName, &windowClass))
        return;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &TForm8::windowProcedure;
    windowClass.hInstance = instance;
    // Loads the icon twice, at the system's large and small icon sizes, for the caption and the
    // task bar.
    windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_ZORVANE), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    windowClass.hIconSm
        = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_ZORVANE), IMAGE_ICON,
                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The system colour index plus one is how a class names a system colour brush. DefWindowProcW
    // erases with it whenever the skin declines WM_ERASEBKGND.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = ClassName;
    RegisterClassExW(&windowClass);
}

void TForm8::createControls()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const LayoutEntry &entry : Layout) {
        // A child's HMENU carries its control id. Places are the table's unscaled ones for now;
        // layOut moves every control.
        CreateWindowExW(entry.extendedStyle, entry.className, entry.text, entry.style, entry.left, entry.top,
                        entry.width, entry.height, m_window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.id)),
                        instance, nullptr);
    }
    // Both scroll bars, with the lines wrapped at the box's width: the horizontal one has
    // nothing to scroll and stays disabled.
    const HWND text = control(ControlId::m1);
    SetWindowLongPtrW(text, GWL_STYLE, GetWindowLongPtrW(text, GWL_STYLE) | WS_HSCROLL);
    // Without SWP_FRAMECHANGED the added scroll bar would not take effect in the control's frame.
    SetWindowPos(text, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    EnableScrollBar(text, SB_HORZ, ESB_DISABLE_BOTH);
}

void TForm8::bindControls()
{
    ui.lWord.attach(control(ControlId::lWord));
    ui.Label1.attach(control(ControlId::Label1));
    ui.lWPM.attach(control(ControlId::lWPM));
    ui.sb1.attach(control(ControlId::sb1));
    ui.m1.attach(control(ControlId::m1));

    const HWND position = control(ControlId::tbM);
    // MAKELPARAM packs the range into two 16-bit halves, so both ends must fit in 16 bits. Range
    // and position are put on each control before its wrapper attaches.
    SendMessageW(position, TBM_SETRANGE, FALSE, MAKELPARAM(1, LayoutMaximumPosition));
    SendMessageW(position, TBM_SETPOS, TRUE, 1);
    ui.tbM.attach(position);
    ui.tbM.setPageSize(PositionPageSize);
    ui.tbM.setFrequency(PositionTickInterval);

    const HWND speed = control(ControlId::tbSpeed);
    SendMessageW(speed, TBM_SETRANGE, FALSE, MAKELPARAM(SpeedValues::MinimumSpeed, SpeedValues::MaximumSpeed));
    SendMessageW(speed, TBM_SETPOS, TRUE, SpeedValues::MinimumSpeed);
    // Puts the speed bar's position tip, from TBS_TOOLTIPS, below the bar.
    SendMessageW(speed, TBM_SETTIPSIDE, TBTS_BOTTOM, 0);
    ui.tbSpeed.attach(speed);
    ui.tbSpeed.setPageSize(SpeedPageSize);
    ui.tbSpeed.setFrequency(SpeedTickInterval);

    // Buttons are found by their table name; controlNamed throws a logic_error for a name the
    // layout lacks, and button() throws one for a control that is not a button.
    for (const ButtonEntry &entry : ButtonTable) {
        const ControlId id = controlNamed(entry.button);
        button(id).attach(control(id), *entry.command);
    }

    // The skin is attached only after the controls it draws are bound.
    m_skin.attach(ui.lWord, ui.sb1, ui.tbM, ui.tbSpeed);
}

// Everything that depends on the dots per inch: places, sizes, fonts, thumbs and glyphs.
void TForm8::layOut()
{
    m_font = pixelFont(L"Tahoma", FontHeight, DEFAULT_CHARSET, m_dpi);
    m_wordFont = pixelFont(L"Times New Roman", WordFontHeight, EASTEUROPE_CHARSET, m_dpi);
    for (const LayoutEntry &entry : Layout) {
        const HWND window = control(entry.id);
        // Only the word label gets the large font; every other control gets the small one.
        const HFONT font = entry.id == ControlId::lWord ? m_wordFont.get() : m_font.get();
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        // The corners are scaled, not the width, so controls sharing an edge at 96 dots per inch
        // still share it after rounding.
        RECT rect{Dpi::scaled(entry.left, m_dpi), Dpi::scaled(entry.top, m_dpi),
                  Dpi::scaled(entry.left + entry.width, m_dpi), Dpi::scaled(entry.top + entry.height, m_dpi)};
        // Every other label is grown to fit its text; the word label keeps its rectangle and has
        // its word fitted by CaptionFit just below.
        if (entry.className == std::wstring_view(WC_STATICW) && entry.id != ControlId::lWord)
            holdText(window, rect);
        SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The word on display is fitted again to the new font and size.
    CaptionFit::show(ui.lWord, ui.lWord.Caption());
    ui.sb1.setTextMargin(Dpi::scaled(StatusTextMargin, m_dpi));
    ui.tbM.setThumbLength(Dpi::scaled(PositionThumbLength, m_dpi));
    ui.tbSpeed.setThumbLength(Dpi::scaled(SpeedThumbLength, m_dpi));

    for (SpeedButton *button : {&ui.btnOpen, &ui.btnStop, &ui.SpeedButton1, &ui.SpeedButton2})
        button->setGlyph(m_dpi);

    RECT client{0, 0, Dpi::scaled(ClientWidth, m_dpi), Dpi::scaled(ClientHeight, m_dpi)};
    m_skin.layOut(client, m_dpi);
    // The client size scaled to the density becomes the window size by adding the frame for the
    // same style and density.
    Dpi::adjustWindowRect(client, WindowStyle, WindowExtendedStyle, m_dpi);
    SetWindowPos(m_window, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_window, nullptr, TRUE);
}

void TForm8::centreOnMonitor()
{
    RECT frame;
    GetWindowRect(m_window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // When the monitor cannot be queried, the window stays where CW_USEDEFAULT put it.
    if (!GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const RECT &work = monitor.rcWork;
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // The work area leaves out the task bar. For example, a work area 1920 wide with a window 600
    // wide puts the left edge at 660.
    SetWindowPos(m_window, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm8::Show(int showCommand)
{
    // Only the first show centres the window and gives the text box the focus; FormShow runs on
    // every show.
    const bool first = !m_shown;
    if (first)
        centreOnMonitor();
    ShowWindow(m_window, showCommand);
    UpdateWindow(m_window);
    m_shown = true;
    reported([this] { FormShow(); });
    if (first)
        SetFocus(ui.m1.handle());
}

// As the close box does; posted, so that the handler that asks has returned first.
void TForm8::Close()
{
    PostMessageW(m_window, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK TForm8::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE is the first message that carries the creation parameter. Messages before it
    // find no form and go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto form = static_cast<TForm8 *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        form->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto form = reinterpret_cast<TForm8 *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    if (form->deferredToPump(message, wParam, lParam))
        return 0;
    LRESULT result = 0;
    // `failed` stays true when the handler does not run to its end, and the message is then
    // answered with 0.
    bool failed = true;
    reported([&] {
        result = form->handleMessage(message, wParam, lParam);
        failed = false;
    });
    return failed ? 0 : result;
}

// While a word is on display the wait answers what other programs send, an assistive tool's
// questions above all; a message among them that would run a handler (a click sent to a
// button, a slider moved by keys sent to it, a close) waits for the pump, as the user's own
// clicks do.
bool TForm8::deferredToPump(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only commands, slider moves and closes are held back; everything else, such as questions
    // from assistive tools, is answered at once.
    if (!m_system.loop.answeringInWait() || (message != WM_COMMAND && message != WM_HSCROLL && message != WM_CLOSE))
        return false;
    // The sender is answered 0 now, and the posted copy reaches the handler when the queue is
    // pumped.
    PostMessageW(m_window, message, wParam, lParam);
    return true;
}

LRESULT TForm8::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        onCommand(wParam, lParam);
        return 0;
    case WM_HSCROLL:
        onHScroll(lParam);
        return 0;
    case WM_NOTIFY:
        return onNotify(lParam);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        return m_skin.controlColour(m_window, message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_ERASEBKGND:
        // Returning 1 tells the system the background is drawn. Otherwise DefWindowProcW erases it
        // with the class brush.
        if (m_skin.eraseBackground(reinterpret_cast<HDC>(wParam)))
            return 1;
        break;
    case WM_ACTIVATE:
        onActivate(wParam);
        return 0;
    case WM_SETFOCUS:
        onSetFocus();
        return 0;
    case WM_CLOSE:
        onClose();
        return 0;
    case WM_QUERYENDSESSION:
        onQueryEndSession();
        // TRUE lets the session end; the settings are already saved.
        return TRUE;
    case WM_ENDSESSION:
        onEndSession(wParam != FALSE);
        return 0;
    case WM_DESTROY:
        onDestroy();
        return 0;
    case WM_DPICHANGED:
        onDpiChanged(wParam, lParam);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

ControlId TForm8::controlNamed(std::u16string_view name)
{
    // A linear search over the table, comparing each wide name converted to UTF-16.
    const auto entry = std::find_if(std::begin(Layout), std::end(Layout),
                                    [name](const LayoutEntry &control) { return fromWide(control.name) == name; });
    if (entry == std::end(Layout))
        throw std::logic_error("The window's layout has no control by that name");
    return entry->id;
}

SpeedButton &TForm8::button(ControlId id)
{
    switch (id) {
    case ControlId::btnOpen:
        return ui.btnOpen;
    case ControlId::btnStop:
        return ui.btnStop;
    case ControlId::SpeedButton1:
        return ui.SpeedButton1;
    case ControlId::SpeedButton2:
        return ui.SpeedButton2;
    default:
        throw std::logic_error("That control is not a button");
    }
}

SpeedButton *TForm8::buttonOf(HWND window)
{
    // Returns nullptr for any window other than the four buttons, so commands and custom draws
    // from other controls are ignored.
    for (SpeedButton *button : {&ui.btnOpen, &ui.btnStop, &ui.SpeedButton1, &ui.SpeedButton2}) {
        if (button->handle() == window)
            return button;
    }
    return nullptr;
}

TrackBar *TForm8::trackBarOf(HWND window)
{
    if (window == ui.tbM.handle())
        return &ui.tbM;
    if (window == ui.tbSpeed.handle())
        return &ui.tbSpeed;
    return nullptr;
}

void TForm8::onCommand(WPARAM wParam, LPARAM lParam)
{
    const auto control = reinterpret_cast<HWND>(lParam);
    // The high word of wParam is the control's notification code, and lParam is the control's
    // handle.
    switch (HIWORD(wParam)) {
    case BN_CLICKED:
        if (SpeedButton *button = buttonOf(control))
            execute(button->command());
        break;
    case EN_CHANGE:
        if (control == ui.m1.handle())
            ui.m1.textChanged();
        break;
    default:
        break;
    }
}

void TForm8::onHScroll(LPARAM lParam)
{
    // Both bars are horizontal, so their moves arrive as WM_HSCROLL, with the bar's handle in
    // lParam.
    if (TrackBar *bar = trackBarOf(reinterpret_cast<HWND>(lParam)))
        bar->userMoved();
}

LRESULT TForm8::onNotify(LPARAM lParam)
{
    const auto &header = *reinterpret_cast<const NMHDR *>(lParam);
    // Other notifications are answered with 0.
    if (header.code != NM_CUSTOMDRAW)
        return 0;
    const auto &draw = *reinterpret_cast<const NMCUSTOMDRAW *>(lParam);
    // Only the buttons are drawn by the skin. Any other control's custom draw, the track bars'
    // included, gets the default drawing.
    if (const SpeedButton *button = buttonOf(header.hwndFrom))
        return m_skin.drawButton(draw, button->glyph());
    return CDRF_DODEFAULT;
}

void TForm8::onClose()
{
    // When the request is refused, the window stays open.
    if (closeRequested())
        DestroyWindow(m_window);
}

// The session may end without a close: the settings are saved now, and the program goes on
// until it ends, or until the end is called off.
void TForm8::onQueryEndSession()
{
    commitSettings();
}

// The system may end the process as soon as this returns: the settings are saved by then.
// A playback ends after the word on display, and the window then closes.
void TForm8::onEndSession(bool ending)
{
    // When the end of the session is called off, `ending` is false and nothing happens.
    if (ending)
        endRequested();
}

void TForm8::onDestroy()
{
    // Posts WM_QUIT with exit code 0 to the thread's queue.
    PostQuitMessage(0);
}

// The focus goes back to the control that had it when the window was last left.
void TForm8::onActivate(WPARAM wParam)
{
    // Only a child of this window is remembered, so the focus is never handed to another program's
    // window.
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(m_window, focus))
            m_focus = focus;
    }
}

void TForm8::onSetFocus()
{
    // Falls back to the text box when no control was remembered or the remembered one is gone.
    SetFocus(m_focus != nullptr && IsWindow(m_focus) ? m_focus : ui.m1.handle());
}

void TForm8::onDpiChanged(WPARAM wParam, LPARAM lParam)
{
    // The high and low words carry the vertical and horizontal densities, which are the same.
    m_dpi = HIWORD(wParam);
    layOut();
    const auto &suggested = *reinterpret_cast<const RECT *>(lParam);
    // layOut has already sized the window for the new density; the system's suggested rectangle
    // then sets both its place and its size.
    SetWindowPos(m_window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}
