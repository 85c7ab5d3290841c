/*
 * Paints the window in a style's colours where the system's controls would paint. The background
 * is a tall gradient brush laid under each child by shifting its brush origin, and the word
 * display gets a pre-painted pane. Buttons are custom-drawn, the track bars and status bar are
 * painted through painters set on them, and static and edit controls are told their colours. A
 * Skin is built with the colours, attached to the controls, then laid out whenever the client size
 * or dots per inch change; layOut rebuilds the brush and pane and forgets the cached child places.
 * With null colours each entry falls back to the system's drawing.
 */
#include "Skin.h"

#include "Dpi.h"
#include "Strings.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace {

// The word's colour in the system's look.
constexpr COLORREF WordColour = RGB(0x00, 0x00, 0x80);

// One colour of a gradient at a fraction of its height; colourAt expects the stops in ascending
// order of `at`.
struct Stop
{
    double at; // 0 top .. 1 bottom
    COLORREF colour;
};

// Blends the red, green and blue bytes separately and rounds each to the nearest value: mixing 0
// with 255 at share 0.5 gives 127.5, which lround makes 128. The top byte of the result is left
// zero.
COLORREF mix(COLORREF from, COLORREF to, double share)
{
    auto channel = [&](int shift) {
        const double a = (from >> shift) & 0xff, b = (to >> shift) & 0xff;
        return static_cast<COLORREF>(std::lround(a + (b - a) * share)) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

COLORREF colourAt(std::initializer_list<Stop> stops, double at)
{
    const Stop *previous = stops.begin();
    for (const Stop &stop : stops) {
        if (at <= stop.at) {
            const double span = stop.at - previous->at;
            return span <= 0 ? stop.colour : mix(previous->colour, stop.colour, (at - previous->at) / span);
        }
        previous = &stop;
    }
    return previous->colour;
}

void fillVertical(HDC context, const RECT &rect, std::initializer_list<Stop> stops)
{
    // The DC's state, including the DC brush colour set below, comes back when `saved` goes out of
    // scope.
    const SavedDC saved(context);
    const int height = rect.bottom - rect.top;
    for (int row = 0; row < height; ++row) {
        // Each row takes the colour at its fraction of the height: five rows sit at 0, 0.25, 0.5,
        // 0.75 and 1, so the first and last rows get the end colours exactly. A single row takes
        // the top colour, and a height of zero or less draws nothing.
        SetDCBrushColor(context, colourAt(stops, height > 1 ? row / double(height - 1) : 0));
        const RECT line{rect.left, rect.top + row, rect.right, rect.top + row + 1};
        FillRect(context, &line, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
}

void fill(HDC context, const RECT &rect, const SkinColours::TwoStopFill &colours)
{
    fillVertical(context, rect, {{0, colours.top}, {1, colours.bottom}});
}

void fill(HDC context, const RECT &rect, const SkinColours::ThreeStopFill &colours)
{
    fillVertical(context, rect, {{0, colours.top}, {0.5, colours.middle}, {1, colours.bottom}});
}

void fill(HDC context, const RECT &rect, const SkinColours::FourStopFill &colours)
{
    // The close stops at 0.48 and 0.52 make a sharp step across the middle, between the upper and
    // lower halves.
    fillVertical(context, rect, {{0, colours.top}, {0.48, colours.upper}, {0.52, colours.lower}, {1, colours.bottom}});
}

void fillSolid(HDC context, const RECT &rect, COLORREF colour)
{
    const GdiHandle<HBRUSH> brush(CreateSolidBrush(colour));
    FillRect(context, &rect, brush.get());
}

void frame(HDC context, const RECT &rect, COLORREF colour, int radius)
{
    const GdiHandle<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
    const Selected selectedPen(context, pen.get());
    // The null brush leaves the inside as it was painted, so only the rounded outline is drawn.
    // RoundRect takes the corner ellipse's width and height, hence twice the radius.
    const Selected selectedBrush(context, GetStockObject(NULL_BRUSH));
    RoundRect(context, rect.left, rect.top, rect.right, rect.bottom, radius * 2, radius * 2);
}

// A bitmap of `size`, compatible with the screen, with what `paint` draws on it.
template<typename Paint>
GdiHandle<HBITMAP> paintedBitmap(SIZE size, Paint paint)
{
    const WindowDC screen;
    // The bitmap takes the screen's format. Locals are destroyed in reverse order, so the
    // selection ends before the memory DC and the screen DC go, and the bitmap outlives them all
    // as the return value.
    GdiHandle<HBITMAP> bitmap(CreateCompatibleBitmap(screen.get(), size.cx, size.cy));
    const MemoryDC memory(screen.get());
    const Selected selected(memory.get(), bitmap.get());
    paint(memory.get(), RECT{0, 0, size.cx, size.cy});
    return bitmap;
}

GdiHandle<HBRUSH> windowBrush(const SkinColours &colours, int height)
{
    // Eight pixels wide because a pattern brush tiles it sideways, and each row keeps a single
    // colour; only the height carries the gradient. A zero height is raised to one row.
    const GdiHandle<HBITMAP> bitmap = paintedBitmap(SIZE{8, std::max(1, height)}, [&](HDC context, const RECT &rect) {
        const auto &window = colours.window;
        fillVertical(context, rect, {{0, window.top}, {0.55, window.middle}, {1, window.bottom}});
    });
    return GdiHandle<HBRUSH>(CreatePatternBrush(bitmap.get()));
}

GdiHandle<HBITMAP> wordPane(const SkinColours &colours, SIZE size, UINT dpi)
{
    return paintedBitmap(size, [&](HDC context, const RECT &rect) {
        // The corners outside the rounded border show the window behind.
        fillSolid(context, rect, colours.window.top);
        const int radius = Dpi::scaled(3, dpi);
        {
            const SavedDC saved(context);
            // Region rectangles leave out their right and bottom edges, so one is added to each to
            // reach the last column and row. The ellipse is twice the radius, as in frame.
            const GdiHandle<HRGN> rounded(
                CreateRoundRectRgn(rect.left, rect.top, rect.right + 1, rect.bottom + 1, radius * 2, radius * 2));
            SelectClipRgn(context, rounded.get());
            // The gradient lands only inside the rounded region. Leaving this block restores the
            // DC and its clip, so the border drawn next is not cut.
            fill(context, rect, colours.word);
        }
        frame(context, rect, colours.word.border, radius);
    });
}

void channel(HDC context, const RECT &rect, const SkinColours::TwoStopFill &colours, UINT dpi)
{
    fill(context, rect, colours);
    frame(context, rect, colours.border, Dpi::scaled(3, dpi));
}

void thumb(const SkinColours &colours, HDC context, const RECT &rect, bool hot, bool focused, UINT dpi)
{
    // A hot thumb takes the hot fill and border. Focus changes only the border, whatever the fill.
    const SkinColours::ThreeStopFill &state = hot ? colours.thumb.hot : colours.thumb;
    fill(context, rect, state);
    frame(context, rect, focused ? colours.thumb.focus.border : state.border, Dpi::scaled(2, dpi));
}

// The ticks, above or below the thumb or both, as the bar's style has them.
void ticks(const SkinColours &colours, HDC context, const TrackBar &bar, UINT dpi)
{
    const RECT thumb = bar.parts().thumbRect();
    const LONG style = GetWindowLongW(bar.handle(), GWL_STYLE);
    // TBS_BOTTOM is zero, so a bar with neither flag has its ticks below only. TBS_TOP alone puts
    // them above only, and TBS_BOTH puts them on both sides.
    const bool above = (style & TBS_TOP) || (style & TBS_BOTH);
    const bool below = !(style & TBS_TOP) || (style & TBS_BOTH);
    // Each tick stands one scaled pixel clear of the thumb, is three scaled pixels long and is
    // never narrower than one pixel.
    const int gap = Dpi::scaled(1, dpi), length = Dpi::scaled(3, dpi), width = std::max(1, Dpi::scaled(1, dpi));
    const GdiHandle<HBRUSH> brush(CreateSolidBrush(colours.tick));
    for (const int x : bar.parts().tickPlaces()) {
        if (above) {
            const RECT mark{x, thumb.top - gap - length, x + width, thumb.top - gap};
            FillRect(context, &mark, brush.get());
        }
        if (below) {
            const RECT mark{x, thumb.bottom + gap, x + width, thumb.bottom + gap + length};
            FillRect(context, &mark, brush.get());
        }
    }
}

// The glyph beside the caption, the two centred together; a held button's content sits a
// pixel lower and to the right.
void buttonContent(HDC context, const RECT &rect, HWND window, HIMAGELIST glyph, COLORREF text, bool pressed, UINT dpi)
{
    // The control's own font is selected so that the measured width matches what DrawTextW draws.
    const Selected font(context, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
    const std::u16string caption = windowText(window);
    SIZE textSize{};
    GetTextExtentPoint32W(context, wide(caption), static_cast<int>(caption.size()), &textSize);
    int glyphWidth = 0, glyphHeight = 0;
    if (glyph != nullptr)
        ImageList_GetIconSize(glyph, &glyphWidth, &glyphHeight);
    const int gap = glyph != nullptr ? Dpi::scaled(4, dpi) : 0;
    const int shift = pressed ? Dpi::scaled(1, dpi) : 0;
    // Centres glyph, gap and text as one block. In a rectangle from 0 to 100 with a 16-pixel
    // glyph, a 4-pixel gap and 40 pixels of text, left is (100 - 60) / 2 = 20: the glyph spans 20
    // to 36 and the text starts at 40.
    const int left = (rect.left + rect.right - glyphWidth - gap - textSize.cx) / 2 + shift;
    const int middle = (rect.top + rect.bottom) / 2 + shift;
    if (glyph != nullptr)
        ImageList_Draw(glyph, 0, context, left, middle - glyphHeight / 2, ILD_TRANSPARENT);
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, text);
    // The text rectangle runs to the right edge and moves down with the press; DT_VCENTER centres
    // the single line in it.
    RECT textRect{left + glyphWidth + gap, rect.top + shift, rect.right, rect.bottom + shift};
    DrawTextW(context, wide(caption), static_cast<int>(caption.size()), &textRect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

} // namespace

Skin::Skin(const SkinColours *colours)
    : m_colours(colours)
{
    // Without colours no edit brush is made, and controlColour then never returns one.
    if (m_colours != nullptr)
        m_editBrush.reset(CreateSolidBrush(m_colours->edit.background));
}

void Skin::attach(WordLabel &word, StatusBar &status, TrackBar &position, TrackBar &speed)
{
    // The word display and status bar are kept even without colours, because controlColour still
    // sets the word's text colour through m_word.
    m_word = &word;
    m_status = &status;
    if (m_colours == nullptr)
        return;
    for (TrackBar *bar : {&position, &speed})
        bar->parts().setPainter([this, bar](HDC context, const RECT &client) { paintTrackBar(context, client, *bar); });
    status.setPainter([this](HWND, HDC context) { paintStatusBar(context); });
    // The speed bar's tooltip is asked of the control itself and the status bar's comes from its
    // wrapper; both are given the tip colours.
    for (const HWND tip :
         {reinterpret_cast<HWND>(SendMessageW(speed.handle(), TBM_GETTOOLTIPS, 0, 0)), status.tooltip()}) {
        SendMessageW(tip, TTM_SETTIPBKCOLOR, m_colours->tip.background, 0);
        SendMessageW(tip, TTM_SETTIPTEXTCOLOR, m_colours->tip.text, 0);
    }
}

void Skin::layOut(const RECT &client, UINT dpi)
{
    m_dpi = dpi;
    m_client = client;
    // The children may have moved, so their cached places are dropped and mapped again on the next
    // request.
    m_origins.clear();
    if (m_colours == nullptr)
        return;
    // The background brush is one client height tall; client.bottom is that height because a
    // client rectangle starts at zero.
    m_windowBrush = windowBrush(*m_colours, client.bottom);
    RECT word;
    GetClientRect(m_word->handle(), &word);
    m_word->setPane(wordPane(*m_colours, SIZE{word.right, word.bottom}, dpi), m_colours->word.text);
}

LRESULT Skin::controlColour(HWND window, UINT message, HDC context, HWND control) const
{
    if (m_colours == nullptr) {
        const LRESULT brush
            = DefWindowProcW(window, message, reinterpret_cast<WPARAM>(context), reinterpret_cast<LPARAM>(control));
        if (m_word != nullptr && control == m_word->handle())
            SetTextColor(context, WordColour);
        return brush;
    }
    // Edit controls get a solid background, which also fills the space their text does not cover.
    if (message == WM_CTLCOLOREDIT) {
        SetTextColor(context, m_colours->edit.text);
        SetBkColor(context, m_colours->edit.background);
        return reinterpret_cast<LRESULT>(m_editBrush.get());
    }
    SetTextColor(context, m_colours->window.text);
    SetBkMode(context, TRANSPARENT);
    const POINT origin = originOf(control);
    // The brush origin moves up and left by the control's place. A static at y = 40 in the window
    // then paints row 40 of the window brush at its own top, so it matches the background around
    // it.
    SetBrushOrgEx(context, -origin.x, -origin.y, nullptr);
    return reinterpret_cast<LRESULT>(m_windowBrush.get());
}

POINT Skin::originOf(HWND control) const
{
    // try_emplace inserts only for a control not yet cached, and only then is the control's
    // top-left mapped into its parent's client coordinates. Later calls return the stored place
    // until layOut clears the map.
    const auto [kept, added] = m_origins.try_emplace(control, POINT{0, 0});
    if (added)
        MapWindowPoints(control, GetParent(control), &kept->second, 1);
    return kept->second;
}

bool Skin::eraseBackground(HDC context) const
{
    if (m_colours == nullptr)
        return false;
    // The window itself sits at the brush's origin, so no shift is needed.
    SetBrushOrgEx(context, 0, 0, nullptr);
    FillRect(context, &m_client, m_windowBrush.get());
    return true;
}

LRESULT Skin::drawButton(const NMCUSTOMDRAW &draw, HIMAGELIST glyph) const
{
    if (m_colours == nullptr)
        return CDRF_DODEFAULT;
    // Only the pre-erase and pre-paint stages are painted here; every other stage is left to the
    // system.
    if (draw.dwDrawStage != CDDS_PREERASE && draw.dwDrawStage != CDDS_PREPAINT)
        return CDRF_DODEFAULT;
    const auto &colours = m_colours->button;
    const bool pressed = draw.uItemState & CDIS_SELECTED;
    // Pressed wins over hot, so a held button under the pointer looks pressed.
    const bool hot = !pressed && (draw.uItemState & CDIS_HOT);
    const HDC context = draw.hdc;
    const SavedDC saved(context);
    // The window's middle colour goes down first, so the corners outside the rounded frame do not
    // show the system's face.
    fillSolid(context, draw.rc, m_colours->window.middle);
    const SkinColours::FourStopFill &face = hot ? colours.hot : colours;
    if (pressed)
        fill(context, draw.rc, colours.pressed);
    else
        fill(context, draw.rc, face);
    frame(context, draw.rc, pressed ? colours.pressed.border : face.border, Dpi::scaled(3, m_dpi));
    buttonContent(context, draw.rc, draw.hdr.hwndFrom, glyph, colours.text, pressed, m_dpi);
    // Tells the control to skip its own drawing of this stage.
    return CDRF_SKIPDEFAULT;
}

// Each part where the bar's values put it, not where the control has it (TrackBarParts.h),
// on the window's background as the parent gives it to a static control, whose colours the
// focus is then drawn in.
void Skin::paintTrackBar(HDC context, const RECT &client, const TrackBar &bar) const
{
    SetTextColor(context, m_colours->window.text);
    SetBkMode(context, TRANSPARENT);
    const POINT origin = originOf(bar.handle());
    SetBrushOrgEx(context, -origin.x, -origin.y, nullptr);
    FillRect(context, &client, m_windowBrush.get());

    RECT channelRect{};
    SendMessageW(bar.handle(), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channelRect));
    const RECT thumbRect = bar.parts().thumbRect();
    RECT done = channelRect, rest = channelRect;
    // The channel splits at the thumb's centre, clamped to the channel. For a channel from 10 to
    // 110 and a thumb from 50 to 60, the played part runs from 10 to 55 and the rest from 55 to
    // 110. A thumb left of the channel leaves an empty played part, which is skipped.
    done.right = rest.left = std::clamp((thumbRect.left + thumbRect.right) / 2, channelRect.left, channelRect.right);
    channel(context, rest, m_colours->channel.rest, m_dpi);
    if (done.right > done.left)
        channel(context, done, m_colours->channel.done, m_dpi);
    ticks(*m_colours, context, bar, m_dpi);
    // The thumb is painted last, over the channel and the ticks.
    thumb(*m_colours, context, thumbRect, bar.parts().thumbHot(), bar.parts().hasFocus(), m_dpi);
}

void Skin::paintStatusBar(HDC context) const
{
    RECT rect;
    GetClientRect(m_status->handle(), &rect);
    fill(context, rect, m_colours->status);
    // A one-pixel line along the top edge separates the bar from the window above it.
    const RECT border{rect.left, rect.top, rect.right, rect.top + 1};
    fillSolid(context, border, m_colours->status.border);
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, m_colours->status.text);
    // The bar draws its own text in the colour and transparent mode set here.
    m_status->drawText(context);
}
