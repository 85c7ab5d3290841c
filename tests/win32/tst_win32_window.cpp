// The Win32 window, driven by the messages the system would send it: clicks, keys, the
// track bars' scroll messages, the close box.
#include "Application.h"
#include "CaptionFit.h"
#include "Dpi.h"
#include "ElidedText.h"
#include "Failure.h"
#include "Memo.h"
#include "Strings.h"
#include "StyleManager.h"
#include "TrackBar.h"
#include "Unicode.h"
#include "fmMain.h"
#include "resource.h"

#include <doctest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// alpha, two spaces, beta, CR LF, gamma, CR LF: 20 code units.
const std::u16string TwentyUnits = u"alpha  beta\r\ngamma\r\n";

// Converts to UTF-8 so texts compare with narrow literals and print readably in doctest's failure
// messages.
std::string narrow(std::u16string_view text)
{
    return toUtf8(text);
}

// Sizes the buffer from GetWindowTextLengthW, which may report more than the text, then cuts it to
// the count GetWindowTextW actually copied; the +1 lets the terminating NUL land in the string's
// own terminator slot.
std::u16string textOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)), L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()) + 1)));
    return fromWide(text.data(), text.size());
}

// Class names longer than 63 characters come back truncated; the names compared in these tests are
// far shorter.
std::u16string className(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return fromWide(name, wcslen(name));
}

// Where the first test runs, the program's own start-up: the common controls and the title.
struct ProgramStart
{
    // Runs during static initialisation, before doctest runs any test case, so every window a test
    // makes finds the trackbar, status bar and tooltip classes registered and the title already
    // set.
    ProgramStart()
    {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        Application::setTitle(u"Zorvane");
    }
} programStart;

// Handles whatever the system queued for this thread, as the program's loop would.
void pump(TForm8 &form)
{
    form.messageLoop().processMessages();
}

// The program's own loop, until it is asked to end; a loop that would never end is ended,
// with an exit code no window posts, after a few seconds.
int runMainLoop(TForm8 &form)
{
    // A thread timer without a window: its callback runs when the loop dispatches WM_TIMER, so a
    // loop that never ends gets exit code 99, which fails a check for 0 instead of hanging the
    // suite. The timer is killed afterwards so it cannot end a later loop.
    const UINT_PTR guard = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); });
    const int code = form.messageLoop().run();
    KillTimer(nullptr, guard);
    return code;
}

// Removes only WM_QUIT and gives back its exit code; left in the queue, a quit would end whatever
// loop runs next.
std::optional<WPARAM> takeQuit()
{
    MSG message;
    if (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return message.wParam;
    return std::nullopt;
}

// The registry key, scripted: values in memory, every write counted, writes that fail.
struct ScriptedKey : SettingsKey
{
    // Stands in for the stored values; a name not present makes ReadInteger throw the program's
    // get-data failure, as a missing registry value would.
    std::map<std::u16string, std::int32_t> values;
    // Counts only writes that stored a value, since a failing write throws before the count grows.
    // A close that saves Speed and Position adds 2.
    int writes = 0;
    // When set, every WriteInteger throws the program's set-data failure for the name and leaves
    // the values unchanged.
    bool failWrites = false;

    bool OpenKey(std::u16string_view, bool) override { return true; }
    void CloseKey() override {}
    std::int32_t ReadInteger(std::u16string_view name) override
    {
        const auto value = values.find(std::u16string(name));
        if (value == values.end())
            throw getDataFailure(name);
        return value->second;
    }
    void WriteInteger(std::u16string_view name, std::int32_t value) override
    {
        if (failWrites)
            throw setDataFailure(name);
        values[std::u16string(name)] = value;
        ++writes;
    }
};

// Stands in for the error report's modal box while it lives.
struct BoxRecorder
{
    struct Box
    {
        std::u16string title;
        std::u16string text;
        ErrorReport::Button button;
    };
    std::vector<Box> boxes;

    // The lambda captures this, which is why copying is deleted; the destructor hands back an
    // empty function so no later box reaches a recorder that is gone.
    BoxRecorder()
    {
        Application::instance().setBox(
            [this](std::u16string_view title, std::u16string_view text, ErrorReport::Button button) {
                boxes.push_back({std::u16string(title), std::u16string(text), button});
            });
    }
    ~BoxRecorder() { Application::instance().setBox({}); }
    BoxRecorder(const BoxRecorder &) = delete;
    BoxRecorder &operator=(const BoxRecorder &) = delete;

    // The box texts in UTF-8, in the order the boxes were shown, for comparing with a vector of
    // narrow strings.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (const Box &box : boxes)
            result.push_back(narrow(box.text));
        return result;
    }
};

// Stands for the open dialog: answers with the path it was given, or as cancelled.
struct ScriptedChooser : FileChooser
{
    // An empty answer plays the cancelled dialog.
    std::optional<std::u16string> answer;
    std::function<void()> whenAsked;
    int asked = 0;

    // Counts the call before whenAsked runs, so a whenAsked that throws to play a failure still
    // shows as one request.
    std::optional<std::u16string> Execute() override
    {
        ++asked;
        if (whenAsked)
            whenAsked();
        return answer;
    }
};

// Records each word lWord paints, and does something once after a given word was painted
// (post a message: it then takes effect in the pump that follows the word's wait).
class WordWatcher
{
public:
    explicit WordWatcher(HWND label)
        : m_label(label)
    {
        // Subclasses the label with this object as reference data; Id and the procedure together
        // name the subclass the destructor removes.
        SetWindowSubclass(label, &WordWatcher::procedure, Id, reinterpret_cast<DWORD_PTR>(this));
    }
    ~WordWatcher() { RemoveWindowSubclass(m_label, &WordWatcher::procedure, Id); }
    WordWatcher(const WordWatcher &) = delete;
    WordWatcher &operator=(const WordWatcher &) = delete;

    // One action per word, replaced if the same word is given again; it runs once, at the first
    // recorded paint of that word after it was set.
    void after(const std::string &word, std::function<void()> action) { m_actions[word] = std::move(action); }

    std::vector<std::string> painted;

private:
    static constexpr UINT_PTR Id = 77;

    // DefSubclassProc runs first so the label has painted before its text is read; the text read
    // then is the word that paint showed.
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        if (message == WM_PAINT)
            reinterpret_cast<WordWatcher *>(self)->record(narrow(textOf(window)));
        return result;
    }

    void record(const std::string &word)
    {
        // Repaints of the word last recorded are dropped, so painted holds each shown word once
        // however often the label repaints it.
        if (!painted.empty() && painted.back() == word)
            return;
        painted.push_back(word);
        if (const auto action = m_actions.find(word); action != m_actions.end()) {
            // Moved out and erased before it runs, so an action that causes another paint of the
            // same word, or sets a new action, neither runs it twice nor touches an erased entry.
            const auto run = std::move(action->second);
            m_actions.erase(action);
            run();
        }
    }

    HWND m_label;
    std::map<std::string, std::function<void()>> m_actions;
};

// Sends a message to a window from a thread of its own, as the system does at the end of a
// session: the message reaches the window in the next pump of the window's thread. Once made,
// the message waits there; `answered` runs on the sending thread once the window has answered.
class SentFromAnotherThread
{
public:
    // m_thread is declared last, so it is initialised after the other members and the thread finds
    // them all set. The loop then polls, up to about five seconds, until a sent message is pending
    // for this thread, so on return the next pump is certain to meet it.
    SentFromAnotherThread(HWND window, UINT message, WPARAM wParam, std::function<void(LRESULT)> answered)
        : m_window(window)
        , m_message(message)
        , m_wParam(wParam)
        , m_answered(std::move(answered))
        , m_thread(CreateThread(nullptr, 0, &SentFromAnotherThread::run, this, 0, nullptr))
    {
        // A thread that could not start ends the test here, before the wait loop.
        REQUIRE(m_thread != nullptr);
        for (int waited = 0; (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) == 0 && waited < 5000; ++waited)
            Sleep(1);
    }
    // Waits for the sending thread, which ends at the latest when its 10-second time-out expires;
    // reset the object only after the pump that should answer.
    ~SentFromAnotherThread()
    {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    SentFromAnotherThread(const SentFromAnotherThread &) = delete;
    SentFromAnotherThread &operator=(const SentFromAnotherThread &) = delete;

private:
    // m_answered runs only when the window answered in time; on a time-out nothing is called, so a
    // value the caller records keeps its starting value.
    static DWORD WINAPI run(void *self)
    {
        auto &sent = *static_cast<SentFromAnotherThread *>(self);
        DWORD_PTR result = 0;
        // A window that never pumps again would keep the suite waiting forever.
        if (SendMessageTimeoutW(sent.m_window, sent.m_message, sent.m_wParam, 0, SMTO_NORMAL, 10000, &result))
            sent.m_answered(static_cast<LRESULT>(result));
        return 0;
    }

    HWND m_window;
    UINT m_message;
    WPARAM m_wParam;
    std::function<void(LRESULT)> m_answered;
    HANDLE m_thread;
};

// Another program's thread, as an assistive tool's: sends the window its messages one after
// the other, each waiting for its answer, and times them.
class OtherThread
{
public:
    struct Message
    {
        HWND window;
        UINT message;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };
    // answered is false when the send timed out or failed; took is measured around the send alone.
    struct Answer
    {
        bool answered = false;
        LRESULT result = 0;
        std::chrono::duration<double, std::milli> took{};
    };

    OtherThread() = default;
    ~OtherThread() { join(); }
    OtherThread(const OtherThread &) = delete;
    OtherThread &operator=(const OtherThread &) = delete;

    // Returns at once; the answers are there after join().
    void send(std::vector<Message> messages)
    {
        // The messages are moved into the thread, which sends them in order, each after the
        // previous one was answered. Answers are appended by that thread only and are read only
        // after join, so no lock is needed. Call send once per object: assigning to a std::thread
        // that is still joinable terminates the program.
        m_thread = std::thread([this, messages = std::move(messages)] {
            for (const Message &message : messages) {
                Answer answer;
                const auto start = std::chrono::steady_clock::now();
                DWORD_PTR result = 0;
                answer.answered = SendMessageTimeoutW(message.window, message.message, message.wParam, message.lParam,
                                                      SMTO_NORMAL, 20'000, &result)
                    != 0;
                answer.took = std::chrono::steady_clock::now() - start;
                answer.result = static_cast<LRESULT>(result);
                // took runs from before the send to after its answer, so it includes the time the
                // message waited for the window's thread.
                m_answers.push_back(answer);
            }
        });
    }
    // Safe to call twice: a joined thread is no longer joinable, and the destructor calls it
    // again.
    const std::vector<Answer> &join()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_answers;
    }

private:
    std::thread m_thread;
    std::vector<Answer> m_answers;
};

// A shown window on a scripted registry key, made afresh for each test.
struct Window
{
    // Declared before form, so the key and the box recorder exist while the form is built and
    // outlive it.
    ScriptedKey key;
    BoxRecorder reports;
    std::unique_ptr<TForm8> form;

    // stored becomes the key's values before the form reads them. With show false the window is
    // neither shown nor pumped, so a test can see it as it is before Show.
    explicit Window(std::map<std::u16string, std::int32_t> stored = {}, bool show = true)
    {
        key.values = std::move(stored);
        form = std::make_unique<TForm8>(&key);
        if (show) {
            form->Show();
            pump(*form);
        }
    }
    // The form goes first, then every message still queued, including a WM_QUIT a close may have
    // posted, is dropped so none reaches the next test's window.
    ~Window()
    {
        form.reset();
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {}
    }
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    // The control's handle by its id, for the Win32 calls of the tests.
    HWND operator[](ControlId id) const { return form->control(id); }
    TForm8::Controls &ui() const { return form->controls(); }

    // Sets the whole text at once, not key by key, so the key handling and the typing limits do
    // not come into play.
    void typeText(std::u16string_view text) { ui().m1.setText(text); }
    // BM_CLICK is sent, not posted, so the click's handler has run when this returns.
    void click(ControlId button) { SendMessageW((*this)[button], BM_CLICK, 0, 0); }
    // The user moves a track bar: the control's new position, then its message to us.
    void slide(ControlId bar, int position)
    {
        // TBM_SETPOS with redraw, then WM_HSCROLL to the form with TB_THUMBTRACK and the position
        // in the high word: the same pair of effects a dragged thumb has.
        SendMessageW((*this)[bar], TBM_SETPOS, TRUE, position);
        SendMessageW(form->handle(), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position),
                     reinterpret_cast<LPARAM>((*this)[bar]));
    }
    // Read from the control itself, not the wrapper, so the checks see what the control shows.
    int position(ControlId bar) const { return static_cast<int>(SendMessageW((*this)[bar], TBM_GETPOS, 0, 0)); }
    int maximum(ControlId bar) const { return static_cast<int>(SendMessageW((*this)[bar], TBM_GETRANGEMAX, 0, 0)); }
    std::string text(ControlId id) const { return narrow(textOf((*this)[id])); }
    std::u16string memoText() const { return textOf((*this)[ControlId::m1]); }
};

// GetWindowRect gives screen coordinates; mapping both corners to the parent gives the rectangle
// in the parent's client area, the coordinates the layout uses.
RECT clientRectOf(HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

// When no font was set, WM_GETFONT returns null and the structure stays zeroed.
LOGFONTW fontOf(HWND control)
{
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

// Keys as the keyboard gives them: a key down, turned into its character by the loop.
void pressKey(TForm8 &form, HWND target, UINT key, std::initializer_list<UINT> held = {})
{
    // The modifier keys are set in this thread's keyboard state so GetKeyState reports them while
    // the posted keys are handled, and cleared to up again afterwards.
    BYTE state[256] = {};
    GetKeyboardState(state);
    for (const UINT modifier : held)
        state[modifier] = 0x80;
    SetKeyboardState(state);
    const UINT scanCode = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    // The lParam carries a repeat count of 1 and the scan code in bits 16 to 23; the key up also
    // sets bits 30 and 31, previous state down and key released. Both are posted and pumped, so
    // the loop translates the key down into its character as it would for a real key.
    PostMessageW(target, WM_KEYDOWN, key, 1 | (scanCode << 16));
    PostMessageW(target, WM_KEYUP, key, 1 | (scanCode << 16) | (3u << 30));
    pump(form);
    for (const UINT modifier : held)
        state[modifier] = 0;
    SetKeyboardState(state);
}

void typeCharacters(TForm8 &form, HWND target, std::u16string_view characters)
{
    // Posted as WM_CHAR directly, with a repeat count of 1, without key downs or translation.
    for (const char16_t character : characters)
        PostMessageW(target, WM_CHAR, character, 1);
    pump(form);
}

void putOnClipboard(HWND owner, std::u16string_view text)
{
    REQUIRE(OpenClipboard(owner));
    EmptyClipboard();
    // Room for the text and its NUL, which CF_UNICODETEXT requires.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    auto *target = static_cast<char16_t *>(GlobalLock(memory));
    std::copy(text.begin(), text.end(), target);
    target[text.size()] = u'\0';
    GlobalUnlock(memory);
    // After SetClipboardData the memory belongs to the clipboard, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

void emptyClipboard()
{
    // Does nothing when the clipboard cannot be opened; called after clipboard tests so their text
    // does not stay on the clipboard.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// Counts the text box's notifications of a change that reach the window.
class ChangeCounter
{
public:
    // The form is subclassed, not the edit control, because the edit control reports EN_CHANGE to
    // its parent in WM_COMMAND.
    ChangeCounter(HWND form, HWND memo)
        : m_form(form)
        , m_memo(memo)
    {
        SetWindowSubclass(form, &ChangeCounter::procedure, Id, reinterpret_cast<DWORD_PTR>(this));
    }
    ~ChangeCounter() { RemoveWindowSubclass(m_form, &ChangeCounter::procedure, Id); }
    ChangeCounter(const ChangeCounter &) = delete;
    ChangeCounter &operator=(const ChangeCounter &) = delete;

    int count = 0;

private:
    static constexpr UINT_PTR Id = 78;

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        auto &counter = *reinterpret_cast<ChangeCounter *>(self);
        // Counted only for the given edit control, whose handle comes in lParam.
        if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && reinterpret_cast<HWND>(lParam) == counter.m_memo)
            ++counter.count;
        return DefSubclassProc(window, message, wParam, lParam);
    }

    HWND m_form;
    HWND m_memo;
};

// Lines of 98 letters (the last may have 99), CR LF between them, `units` code units in
// all: a text within the text box's bounds of lines and line length.
std::string shortLines(std::size_t units, char letter = 'x')
{
    // At 98 letters a CR LF goes in only if both its units still fit, so the text never ends in
    // half a line break; otherwise a 99th letter ends it. Example: 101 units are 98 letters, CR LF
    // and one letter; 199 units end in a line of 99 letters; 200 units end in CR LF.
    std::string text;
    std::size_t line = 0;
    while (text.size() < units) {
        if (line == 98 && units - text.size() >= 2) {
            text += "\r\n";
            line = 0;
        } else {
            text += letter;
            ++line;
        }
    }
    return text;
}

std::u16string widened(const std::string &ascii)
{
    // Widens each byte to one code unit, which is right only for ASCII text.
    return std::u16string(ascii.begin(), ascii.end());
}

// A temporary folder for files of a test, removed with everything in it.
class TemporaryFolder
{
public:
    // The process id and a counter make each folder's name distinct, so successive tests and
    // parallel runs do not share files.
    TemporaryFolder()
    {
        wchar_t base[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, base);
        m_path = std::wstring(base) + L"zorvane-window-" + std::to_wstring(GetCurrentProcessId()) + L"-"
            + std::to_wstring(++s_count);
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    // Deletes only the files written through write; RemoveDirectoryW removes only an empty folder,
    // so anything else put there keeps the folder.
    ~TemporaryFolder()
    {
        for (const std::wstring &file : m_files)
            DeleteFileW(file.c_str());
        RemoveDirectoryW(m_path.c_str());
    }
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    std::u16string write(const std::wstring &name, const std::string &bytes)
    {
        const std::wstring path = m_path + L"\\" + name;
        // CREATE_ALWAYS replaces a file of the same name, so a subcase writing the name again
        // starts afresh.
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        REQUIRE(file != INVALID_HANDLE_VALUE);
        DWORD written = 0;
        // WriteFile is skipped for no bytes, and the file is closed before REQUIRE so a failed
        // write leaves no open handle.
        const bool ok
            = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        REQUIRE(ok);
        m_files.push_back(path);
        return fromWide(path.data(), path.size());
    }
    // Builds a path in the folder without creating the file, for a file that is meant to be
    // missing.
    std::u16string path(const std::wstring &name) const
    {
        const std::wstring path = m_path + L"\\" + name;
        return fromWide(path.data(), path.size());
    }
    const std::wstring &folder() const { return m_path; }

private:
    static inline int s_count = 0;
    std::wstring m_path;
    std::vector<std::wstring> m_files;
};

// WCAG's relative luminance and contrast ratio.
double luminance(COLORREF colour)
{
    // Each channel goes from 0..255 to 0..1 and is linearised: divided by 12.92 up to 0.03928,
    // raised to 2.4 above. Example: 128 gives 0.502, then ((0.502 + 0.055) / 1.055)^2.4 ≈ 0.216.
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Green weighs most and blue least; navy RGB(0, 0, 128) gives 0.0722 × 0.216 ≈ 0.0156, white
    // gives 1.
    return 0.2126 * linear(GetRValue(colour)) + 0.7152 * linear(GetGValue(colour)) + 0.0722 * linear(GetBValue(colour));
}

double contrast(COLORREF a, COLORREF b)
{
    const double la = luminance(a), lb = luminance(b);
    // The lighter over the darker, each plus 0.05, so the order of the arguments does not matter
    // and the ratio runs from 1 to 21. Navy on white: 1.05 / 0.0656 ≈ 16.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The one-glyph list a button draws its glyph from.
HIMAGELIST glyphOf(HWND button)
{
    BUTTON_IMAGELIST glyph{};
    // Fails the test when the button has no image list, rather than handing null to the caller.
    REQUIRE(SendMessageW(button, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&glyph)));
    REQUIRE(glyph.himl != nullptr);
    return glyph.himl;
}

// A glyph's bitmap as the resources hold it, drawn at `size` pixels, in a list of its own.
ImageListHandle drawnGlyph(int firstGlyph, int glyph, int size)
{
    // The glyphs' bitmap ids follow each other from firstGlyph, so glyph picks one by offset.
    // LR_CREATEDIBSECTION keeps the 32-bit pixels as stored, and the size checks show the resource
    // holds a bitmap already made at this size rather than one to scale.
    const auto drawn = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(firstGlyph + glyph),
                                                       IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    REQUIRE(drawn != nullptr);
    BITMAP bitmap{};
    GetObjectW(drawn, sizeof bitmap, &bitmap);
    CHECK(bitmap.bmWidth == size);
    CHECK(bitmap.bmHeight == size);
    CHECK(bitmap.bmBitsPixel == 32);
    // A list of one image of the same size and depth as the button's, so both can be drawn and
    // compared by pixelsOf.
    ImageListHandle alone(ImageList_Create(size, size, ILC_COLOR32, 1, 0));
    ImageList_Add(alone.get(), drawn, nullptr);
    DeleteObject(drawn);
    return alone;
}

// The pixels of one image of an image list, drawn on white.
std::vector<COLORREF> pixelsOf(HIMAGELIST list, int index)
{
    int width = 0, height = 0;
    ImageList_GetIconSize(list, &width, &height);
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    const RECT all{0, 0, width, height};
    // Both lists are drawn on the same white ground with ILD_TRANSPARENT, so any transparency
    // blends alike and equal pixels mean equal glyphs as the user sees them.
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(list, index, memory, 0, 0, ILD_TRANSPARENT);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(GetPixel(memory, x, y));
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// A control's client area, colour by colour, row after row.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;

    // Row-major: pixel (x, y) lies at y * width + x.
    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // Equal only with the same size and every pixel the same.
    bool operator==(const Picture &) const = default;
};

Picture pictureOf(HWND control)
{
    // Invalidated, erased and painted at once, so the screen holds the control's current paint
    // before it is copied.
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT client;
    GetClientRect(control, &client);
    Picture picture{client.right, client.bottom, {}};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    // A negative height makes the bitmap top-down, so the first row in memory is the top row, as
    // Picture expects.
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const HDC screen = GetDC(control);
    void *bits = nullptr;
    // The DIB section gives direct access to its pixels through bits.
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC memory = CreateCompatibleDC(screen);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, picture.width, picture.height, screen, 0, 0, SRCCOPY);
    // GDI may batch drawing; GdiFlush makes sure the copy has reached the bits before they are
    // read.
    GdiFlush();
    const auto *first = static_cast<const std::uint32_t *>(bits);
    const auto *last = first + static_cast<std::ptrdiff_t>(picture.width) * picture.height;
    for (const std::uint32_t *bit = first; bit != last; ++bit)
        picture.pixels.push_back(RGB((*bit >> 16) & 0xff, (*bit >> 8) & 0xff, *bit & 0xff));
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(control, screen);
    return picture;
}

// Where the word's ink lies: pixels far bluer than they are red, as the navy word and its
// smoothed edges are on the display's grey or pale ground. Empty when there is none.
RECT inkOf(const Picture &picture)
{
    // Starts inverted, left at the width and right at 0, so each inked pixel widens it and a
    // picture without ink gives right <= left, which callers read as empty.
    RECT ink{picture.width, picture.height, 0, 0};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF pixel = picture.at(x, y);
            // Blue over red by more than 40: navy (0, 0, 128) counts with 128, while a grey such
            // as (192, 192, 192) scores 0 and does not.
            if (int(GetBValue(pixel)) - int(GetRValue(pixel)) > 40)
                ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                       std::max<LONG>(ink.bottom, y + 1)};
        }
    }
    return ink;
}

SIZE extentOf(HWND window, HFONT font, std::u16string_view text)
{
    // The window's DC gets the font for the measure only; the previous font is put back before the
    // DC is released.
    const HDC context = GetDC(window);
    const HGDIOBJ previous = SelectObject(context, font);
    SIZE size{};
    GetTextExtentPoint32W(context, reinterpret_cast<const wchar_t *>(text.data()), static_cast<int>(text.size()),
                          &size);
    SelectObject(context, previous);
    ReleaseDC(window, context);
    return size;
}

// The window laid out anew at `dpi`, as when it moves to a monitor of that density, which
// suggests a frame as much larger, in the screen's top left corner.
void changeDpi(Window &window, UINT dpi)
{
    const HWND form = window.form->handle();
    // Example: at 144 dpi the 574-pixel client width becomes 861; the frame adds the non-client
    // area at that dpi and is moved to the origin, as a suggestion from the system would be.
    RECT frame{0, 0, Dpi::scaled(TForm8::ClientWidth, dpi), Dpi::scaled(TForm8::ClientHeight, dpi)};
    Dpi::adjustWindowRect(frame, static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE)),
                          static_cast<DWORD>(GetWindowLongPtrW(form, GWL_EXSTYLE)), dpi);
    OffsetRect(&frame, -frame.left, -frame.top);
    // Sent, then pumped, so both what the handler does at once and what it posts are done before
    // the client size is checked.
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
    pump(*window.form);
    RECT client;
    GetClientRect(form, &client);
    // Stops the caller if the window did not take the new layout, so later measurements are not
    // made on the old one.
    REQUIRE(client.right == Dpi::scaled(TForm8::ClientWidth, dpi));
}

std::u16string tooltipText(HWND tooltip, HWND tool)
{
    // 4096 characters: room for the longest tip text in these tests.
    std::vector<wchar_t> buffer(4096, L'\0');
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    // The tool is looked up by its parent and the control's handle as its id, the way a tool
    // registered by window handle is named.
    info.hwnd = GetParent(tool);
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = buffer.data();
    // wParam gives the buffer's size in characters, so a long text is cut to the buffer.
    SendMessageW(tooltip, TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&info));
    return fromWide(buffer.data(), wcslen(buffer.data()));
}

} // namespace

// Rectangles are in the form's client area at 96 dpi; each row is a subcase, so a mismatch names
// its control.
TEST_CASE("every control stands where the layout puts it, at 96 dots per inch")
{
    Window window;
    REQUIRE(window.form->dpi() == 96);
    struct Row
    {
        const char *name;
        ControlId id;
        const wchar_t *className;
        RECT rect; // left, top, right, bottom
    };
    const Row rows[] = {
        {"lWord", ControlId::lWord, L"Static", {6, 30, 556, 89}},
        {"tbM", ControlId::tbM, TRACKBAR_CLASSW, {7, 123, 556, 153}},
        {"Label1", ControlId::Label1, L"Static", {8, 183, 147, 196}},
        {"m1", ControlId::m1, L"Edit", {6, 202, 556, 321}},
        {"btnOpen", ControlId::btnOpen, L"Button", {6, 331, 86, 372}},
        {"btnStop", ControlId::btnStop, L"Button", {92, 331, 172, 372}},
        {"SpeedButton1", ControlId::SpeedButton1, L"Button", {178, 331, 258, 372}},
        {"SpeedButton2", ControlId::SpeedButton2, L"Button", {264, 331, 344, 372}},
        {"tbSpeed", ControlId::tbSpeed, TRACKBAR_CLASSW, {356, 332, 556, 360}},
        {"lWPM", ControlId::lWPM, L"Static", {356, 359, 556, 372}},
        {"sb1", ControlId::sb1, STATUSCLASSNAMEW, {0, 380, 574, 399}},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            const HWND control = window[row.id];
            REQUIRE(control != nullptr);
            // Class names compare case-insensitively, as the system treats them.
            CHECK(_wcsicmp(reinterpret_cast<const wchar_t *>(className(control).c_str()), row.className) == 0);
            const RECT rect = clientRectOf(control);
            CHECK(rect.left == row.rect.left);
            CHECK(rect.top == row.rect.top);
            CHECK(rect.right == row.rect.right);
            CHECK(rect.bottom == row.rect.bottom);
        }
    }
}

TEST_CASE("the window is fixed, with a close box only, centred on its monitor's work area")
{
    Window window;
    const HWND form = window.form->handle();
    RECT client;
    GetClientRect(form, &client);
    // The client area is the layout's 574 by 399 pixels at 96 dpi.
    CHECK(client.right == 574);
    CHECK(client.bottom == 399);
    CHECK(narrow(textOf(form)) == "Zorvane");
    CHECK(narrow(className(form)) == "TForm8");

    const LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
    CHECK((style & WS_SYSMENU) != 0);
    CHECK((style & WS_CAPTION) == WS_CAPTION);
    CHECK((style & WS_MAXIMIZEBOX) == 0);
    CHECK((style & WS_MINIMIZEBOX) == 0);
    CHECK((style & WS_THICKFRAME) == 0);
    CHECK((GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0);
    // A class background given as a system colour index plus one, which is how a window class
    // names a system colour rather than a brush.
    CHECK(GetClassLongPtrW(form, GCLP_HBRBACKGROUND) == COLOR_BTNFACE + 1);

    RECT frame;
    GetWindowRect(form, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    REQUIRE(GetMonitorInfoW(MonitorFromWindow(form, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT &work = monitor.rcWork;
    // Twice the centre on each axis, compared with a tolerance of 2, so the window's centre lies
    // within a pixel of the work area's. Example: work area 0..1920 and frame 673..1247 both sum
    // to 1920.
    CHECK(std::abs((frame.left + frame.right) - (work.left + work.right)) <= 2);
    CHECK(std::abs((frame.top + frame.bottom) - (work.top + work.bottom)) <= 2);
}

TEST_CASE("fonts and colours: the word display in 48-pixel navy Times New Roman, the rest in 11-pixel Tahoma")
{
    Window window;
    const LOGFONTW word = fontOf(window[ControlId::lWord]);
    CHECK(std::wstring(word.lfFaceName) == L"Times New Roman");
    // A negative height asks for that character height in pixels, without the internal leading.
    CHECK(word.lfHeight == -48);
    CHECK(word.lfCharSet == EASTEUROPE_CHARSET);
    for (const ControlId id : {ControlId::Label1, ControlId::m1, ControlId::lWPM, ControlId::btnOpen, ControlId::sb1}) {
        const LOGFONTW font = fontOf(window[id]);
        CHECK(std::wstring(font.lfFaceName) == L"Tahoma");
        CHECK(font.lfHeight == -11);
    }
    CHECK(window.text(ControlId::lWord).rfind("Zorvane", 0) == 0);
    const LONG_PTR wordStyle = GetWindowLongPtrW(window[ControlId::lWord], GWL_STYLE);
    CHECK((wordStyle & SS_TYPEMASK) == SS_CENTER);
    CHECK((wordStyle & SS_NOPREFIX) != 0);
    CHECK((GetWindowLongPtrW(window[ControlId::lWPM], GWL_STYLE) & SS_TYPEMASK) == SS_CENTER);

    const HDC context = GetDC(window[ControlId::lWord]);
    // Sent to the form as the label does before painting; the form sets the text colour in the
    // given DC, which is then read back.
    SendMessageW(window.form->handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context),
                 reinterpret_cast<LPARAM>(window[ControlId::lWord]));
    CHECK(GetTextColor(context) == RGB(0, 0, 0x80));
    ReleaseDC(window[ControlId::lWord], context);
}

TEST_CASE("the sliders, the text box and the status bar start with their layout values")
{
    Window window;
    // The position slider: range 1..1000, page 100, thumb 10, ticks every 10 on both sides, and no
    // tip.
    const HWND position = window[ControlId::tbM];
    CHECK(SendMessageW(position, TBM_GETRANGEMIN, 0, 0) == 1);
    CHECK(SendMessageW(position, TBM_GETRANGEMAX, 0, 0) == 1000);
    CHECK(SendMessageW(position, TBM_GETPOS, 0, 0) == 1);
    CHECK(SendMessageW(position, TBM_GETPAGESIZE, 0, 0) == 100);
    CHECK(SendMessageW(position, TBM_GETTHUMBLENGTH, 0, 0) == 10);
    CHECK(window.ui().tbM.Frequency() == 10);
    const LONG_PTR positionStyle = GetWindowLongPtrW(position, GWL_STYLE);
    CHECK((positionStyle & TBS_BOTH) != 0);
    CHECK((positionStyle & TBS_TOOLTIPS) == 0);
    CHECK((positionStyle & TBS_ENABLESELRANGE) == 0);
    CHECK((positionStyle & TBS_AUTOTICKS) != 0);

    // The speed slider: 200..1000 words per minute, page 10, ticks every 50 on top, and a tip
    // showing the value.
    const HWND speed = window[ControlId::tbSpeed];
    CHECK(SendMessageW(speed, TBM_GETRANGEMIN, 0, 0) == 200);
    CHECK(SendMessageW(speed, TBM_GETRANGEMAX, 0, 0) == 1000);
    CHECK(SendMessageW(speed, TBM_GETPOS, 0, 0) == 200);
    CHECK(SendMessageW(speed, TBM_GETPAGESIZE, 0, 0) == 10);
    CHECK(SendMessageW(speed, TBM_GETTHUMBLENGTH, 0, 0) == 15);
    CHECK(window.ui().tbSpeed.Frequency() == 50);
    const LONG_PTR speedStyle = GetWindowLongPtrW(speed, GWL_STYLE);
    CHECK((speedStyle & TBS_BOTH) == 0);
    CHECK((speedStyle & TBS_TOP) != 0);
    CHECK((speedStyle & TBS_TOOLTIPS) != 0);
    CHECK(SendMessageW(speed, TBM_GETTOOLTIPS, 0, 0) != 0);
    // The names a screen reader speaks for the two sliders.
    CHECK(narrow(textOf(position)) == "Reading position");
    CHECK(narrow(textOf(speed)) == "Words per minute");

    const HWND text = window[ControlId::m1];
    const LONG_PTR textStyle = GetWindowLongPtrW(text, GWL_STYLE);
    CHECK((textStyle & ES_MULTILINE) != 0);
    CHECK((textStyle & ES_WANTRETURN) != 0);
    CHECK((textStyle & WS_VSCROLL) != 0);
    CHECK((textStyle & WS_HSCROLL) != 0);
    CHECK((textStyle & WS_TABSTOP) != 0);
    // The edit control's own limit equals the units the wrapper allows, so neither cuts the other
    // short.
    CHECK(SendMessageW(text, EM_GETLIMITTEXT, 0, 0) == static_cast<LRESULT>(Memo::Units));
    CHECK(window.ui().m1.capacity().units == std::ptrdiff_t(Memo::Units));
    CHECK(window.ui().m1.capacity().lines == std::ptrdiff_t(Memo::Lines));
    CHECK(window.ui().m1.capacity().lineLength == std::ptrdiff_t(Memo::LineLength));
    CHECK(window.memoText().empty());
    CHECK(window.text(ControlId::Label1) == "Load or paste your text here");

    const HWND status = window[ControlId::sb1];
    // One simple part and no size grip, empty until a file is opened.
    CHECK(SendMessageW(status, SB_ISSIMPLE, 0, 0) != 0);
    CHECK((GetWindowLongPtrW(status, GWL_STYLE) & SBARS_SIZEGRIP) == 0);
    CHECK(narrow(window.ui().sb1.SimpleText()).empty());
}

TEST_CASE("the speed label reads the speed once the window is shown")
{
    // Built without showing, so the label holds its layout text until Show writes the speed into
    // it.
    Window window({}, false);
    CHECK(window.text(ControlId::lWPM) == "Words per minute");
    window.form->Show();
    CHECK(window.text(ControlId::lWPM) == "Words per minute: 200");
    // 300 ms a word at 200 words per minute: 60000 / 200.
    CHECK(window.form->playbackState().Delay == 300);
}

TEST_CASE("moving the speed slider sets Delay and the speed label")
{
    struct Row
    {
        const char *name;
        int moveTo;
        int shown;
        int delay;
    };
    // Each row's Delay matches 60000 divided by the speed with halves rounded to the even number:
    // 960 gives 62.5, so 62; 320 gives 187.5, so 188. 1200 lies above the range, so the control
    // holds 1000 and the delay is 60.
    const Row rows[] = {{"960", 960, 960, 62}, {"320", 320, 320, 188}, {"above the range", 1200, 1000, 60}};
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            Window window;
            window.slide(ControlId::tbSpeed, row.moveTo);
            CHECK(window.text(ControlId::lWPM) == "Words per minute: " + std::to_string(row.shown));
            CHECK(window.form->playbackState().Delay == row.delay);
        }
    }
}

TEST_CASE("each button shows its command's caption and 26-pixel glyph and executes the command")
{
    struct Row
    {
        const char *button;
        ControlId id;
        const char *command;
        const char *caption;
        int glyph;
    };
    // glyph is the bitmap's index among the four: Play shows the fourth, Pause the third.
    const Row rows[] = {{"btnOpen", ControlId::btnOpen, "akOpen", "Open", 0},
                        {"btnStop", ControlId::btnStop, "akStop", "Stop", 1},
                        {"SpeedButton1", ControlId::SpeedButton1, "akPlay", "Play", 3},
                        {"SpeedButton2", ControlId::SpeedButton2, "akPause", "Pause", 2}};
    for (const Row &row : rows) {
        SUBCASE(row.button)
        {
            Window window;
            const HWND button = window[row.id];
            CHECK(window.text(row.id) == row.caption);
            // The buttons are left out of the Tab order.
            CHECK((GetWindowLongPtrW(button, GWL_STYLE) & WS_TABSTOP) == 0);

            BUTTON_IMAGELIST glyph{};
            REQUIRE(SendMessageW(button, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&glyph)));
            REQUIRE(glyph.himl != nullptr);
            CHECK(ImageList_GetImageCount(glyph.himl) == 1);
            int width = 0, height = 0;
            ImageList_GetIconSize(glyph.himl, &width, &height);
            CHECK(width == 26);
            CHECK(height == 26);
            CHECK(glyph.uAlign == BUTTON_IMAGELIST_ALIGN_LEFT);
            // The button's glyph, drawn on white, must be the resource bitmap drawn the same way.
            CHECK(pixelsOf(glyph.himl, 0) == pixelsOf(drawnGlyph(IDB_GLYPH_0, row.glyph, 26).get(), 0));
            // The next glyph must differ, so the equality above cannot hold for a list that merely
            // shows some glyph.
            CHECK(pixelsOf(glyph.himl, 0) != pixelsOf(drawnGlyph(IDB_GLYPH_0, (row.glyph + 1) % 4, 26).get(), 0));

            // What the click does, seen from outside: the chooser asked, the reading
            // position sent back, a word shown, a stop requested.
            ScriptedChooser cancelled;
            window.form->replaceFileChooser(cancelled);
            window.typeText(u"one two");
            // Position 5 in "one two" is the t, so Play shows two; Stop puts the slider back at 1.
            SendMessageW(window[ControlId::tbM], TBM_SETPOS, TRUE, 5);
            SetFocus(window[ControlId::m1]);
            window.click(row.id);
            // For every command the click leaves the focus in the edit control.
            CHECK(GetFocus() == window[ControlId::m1]);
            const std::string command = row.command;
            if (command == "akOpen")
                CHECK(cancelled.asked == 1);
            if (command == "akStop")
                CHECK(window.position(ControlId::tbM) == 1);
            if (command == "akPlay")
                CHECK(window.text(ControlId::lWord) == "two");
            if (command == "akPause")
                CHECK(window.form->playbackState().StopPressed);
            // Only Open asks the chooser.
            if (command != "akOpen")
                CHECK(cancelled.asked == 0);
        }
    }
}

TEST_CASE("Tab runs text box, speed slider, position slider; in the text box it is typed")
{
    Window window;
    // The focus cycle runs speed slider, position slider, edit control and back; in the edit
    // control Tab is typed and Ctrl+Tab leaves it; Shift+Tab goes the other way.
    SetFocus(window[ControlId::tbSpeed]);
    // The keys go through the program's own loop, which decides where the focus moves.
    pressKey(*window.form, window[ControlId::tbSpeed], VK_TAB);
    CHECK(GetFocus() == window[ControlId::tbM]);
    pressKey(*window.form, window[ControlId::tbM], VK_TAB);
    CHECK(GetFocus() == window[ControlId::m1]);
    pressKey(*window.form, window[ControlId::m1], VK_TAB);
    CHECK(GetFocus() == window[ControlId::m1]);
    CHECK(window.memoText() == u"\t");

    pressKey(*window.form, window[ControlId::m1], VK_TAB, {VK_CONTROL}); // the way out of the text box
    CHECK(GetFocus() == window[ControlId::tbSpeed]);
    CHECK(window.memoText() == u"\t");

    SetFocus(window[ControlId::tbM]);
    pressKey(*window.form, window[ControlId::tbM], VK_TAB, {VK_SHIFT});
    CHECK(GetFocus() == window[ControlId::tbSpeed]);
}

TEST_CASE("Enter, Shift+Enter and Ctrl+Enter in the text box each break the line with CR LF")
{
    struct Row
    {
        const char *name;
        std::initializer_list<UINT> held;
    };
    const Row rows[] = {{"Enter", {}}, {"Shift+Enter", {VK_SHIFT}}, {"Ctrl+Enter", {VK_CONTROL}}};
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            Window window;
            const HWND text = window[ControlId::m1];
            SetFocus(text);
            typeCharacters(*window.form, text, u"ab");
            pressKey(*window.form, text, VK_RETURN, row.held);
            typeCharacters(*window.form, text, u"c");
            CHECK(window.memoText() == u"ab\r\nc");
            CHECK(window.ui().m1.Text() == u"ab\r\nc");
            CHECK(window.maximum(ControlId::tbM) == 5); // the line break counts 2
            // None of the three keys closes the window.
            CHECK(IsWindow(window.form->handle()));
        }
    }
}

TEST_CASE("Escape in the text box leaves the window open")
{
    Window window;
    SetFocus(window[ControlId::m1]);
    pressKey(*window.form, window[ControlId::m1], VK_ESCAPE);
    CHECK(IsWindowVisible(window.form->handle()));
    // Escape typed nothing either.
    CHECK(window.ui().m1.textLength() == 0);
}

TEST_CASE("the text box wraps its lines at its width")
{
    Window window;
    std::u16string line;
    // 60 times 9 units on one line, far wider than the control, so it has to wrap.
    for (int i = 0; i < 60; ++i)
        line += u"wrapping ";
    window.typeText(line);
    CHECK(SendMessageW(window[ControlId::m1], EM_GETLINECOUNT, 0, 0) > 1);
    CHECK(window.memoText() == line); // wrapping adds no line breaks to the text
}

// `count` lines of `width` letters each, CR LF between them.
std::u16string linesOf(std::size_t width, std::size_t count)
{
    std::u16string text;
    // Reserves a CR LF for every line, two units more than needed. Example: linesOf(10, 3) is 34
    // units, linesOf(1, 4) is 10.
    text.reserve((width + 2) * count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += u"\r\n";
        text.append(width, u'x');
    }
    return text;
}

// On bounds small enough to reach by hand: 40 code units, 4 lines, 10 code units a line.
TEST_CASE("typing and pasting stop at the text box's bounds of code units, lines and line length")
{
    // 40 code units, 4 lines, 10 code units a line.
    const TextCapacity small{40, 4, 10};
    // A marker the lambda at replaces with the row's text length, since that is known only per
    // row.
    constexpr DWORD AtEnd = ~DWORD{0};
    // Three full lines of 34 units, CR LF and 4 letters: 40, with the code-unit and line bounds
    // reached at once.
    const std::u16string full = linesOf(10, 3) + u"\r\nxxxx"; // 40 code units
    std::u16string fullFromZ = full;
    fullFromZ[0] = u'z';
    struct Row
    {
        const char *name;
        std::u16string text;
        DWORD start, end; // the selection; AtEnd for the end of the text
        std::u16string pasted;
        std::u16string typed; // keys: CR for Enter
        std::u16string after;
    };
    const Row rows[] = {
        {"a paste stops at the code units", u"", 0, 0, linesOf(10, 4), u"", full},
        {"a paste stops at the lines", u"", 0, 0, linesOf(1, 6), u"", linesOf(1, 4)},
        {"a paste stops at a line's length", u"ab", 1, 1, std::u16string(15, u'y'), u"", u"ayyyyyyyyb"},
        {"a paste in place of a selection has the room of the selection", u"xxxxxxxxxx", 0, 2, u"12345", u"",
         u"12xxxxxxxx"},
        {"a paste whose line break leaves the line short goes in whole", u"xxxxxxxxxx", AtEnd, AtEnd, u"\r\nabc", u"",
         u"xxxxxxxxxx\r\nabc"},
        {"a letter typed into a full line is left out; Enter and a letter after it go in", u"xxxxxxxxxx", AtEnd, AtEnd,
         u"", u"z\rz", u"xxxxxxxxxx\r\nz"},
        {"Enter beyond the lines is left out", linesOf(1, 4), AtEnd, AtEnd, u"", u"\rz", linesOf(1, 4) + u"z"},
        {"a letter beyond the code units is left out", full, AtEnd, AtEnd, u"", u"z", full},
        {"a letter in place of a selected one in a full text box goes in", full, 0, 1, u"", u"z", fullFromZ},
    };
    for (const Row &row : rows) {
        // Each subcase gets a fresh window with the small bounds, so the rows do not affect each
        // other.
        SUBCASE(row.name)
        {
            Window window;
            const HWND text = window[ControlId::m1];
            window.ui().m1.setCapacity(small);
            window.typeText(row.text);
            SetFocus(text);
            auto at = [&](DWORD position) { return position == AtEnd ? DWORD(row.text.size()) : position; };
            // The selection is set before any paste or key, so each row starts from a known caret.
            SendMessageW(text, EM_SETSEL, at(row.start), at(row.end));
            if (!row.pasted.empty()) {
                putOnClipboard(window.form->handle(), row.pasted);
                SendMessageW(text, WM_PASTE, 0, 0);
            }
            for (const char16_t key : row.typed) {
                if (key == u'\r')
                    pressKey(*window.form, text, VK_RETURN);
                else
                    typeCharacters(*window.form, text, std::u16string(1, key));
            }
            CHECK(window.ui().m1.Text() == row.after);
            CHECK(window.ui().m1.textLength() == row.after.size());
            // The range is checked only for a text; an empty one leaves the range as it was.
            if (!row.after.empty())
                CHECK(window.maximum(ControlId::tbM) == static_cast<int>(row.after.size()));
        }
    }
    // Cleared once all subcases are done, so the test text does not stay on the clipboard.
    emptyClipboard();
}

TEST_CASE("a paste comes in with CR LF line breaks, Shift+Insert too, and notifies the change once")
{
    struct Row
    {
        const char *name;
        bool shiftInsert;
    };
    for (const Row &row : {Row{"WM_PASTE", false}, Row{"Shift+Insert", true}}) {
        SUBCASE(row.name)
        {
            Window window;
            const HWND text = window[ControlId::m1];
            ChangeCounter changes(window.form->handle(), text);
            // A bare LF, a bare CR and a CR LF.
            putOnClipboard(window.form->handle(), u"one\ntwo\rthree\r\n");
            SetFocus(text);
            if (row.shiftInsert)
                pressKey(*window.form, text, VK_INSERT, {VK_SHIFT});
            else
                SendMessageW(text, WM_PASTE, 0, 0);
            // Each line break comes in as CR LF: 3 + 2 + 3 + 2 + 5 + 2 = 17 units, with a single
            // EN_CHANGE for the whole paste.
            CHECK(window.ui().m1.Text() == u"one\r\ntwo\r\nthree\r\n");
            CHECK(window.maximum(ControlId::tbM) == 17);
            CHECK(changes.count == 1);
        }
    }
    emptyClipboard();
}

TEST_CASE("the text box's text is fetched once per change")
{
    Window window;
    window.typeText(u"first");
    const std::u16string_view before = window.ui().m1.Text();
    // The same data pointer: without a change the text is not fetched again.
    CHECK(window.ui().m1.Text().data() == before.data());
    typeCharacters(*window.form, window[ControlId::m1], u"!");
    // The ! lands before the text, since setting the text leaves the caret at its start.
    CHECK(window.ui().m1.Text() == u"!first");
    CHECK(window.ui().m1.textLength() == 6);
}

// The wrapper on a track bar of its own, in a plain window that passes it the control's
// scroll messages as the main window does.
struct LoneTrackBar
{
    // Declared first, so it is destroyed after the destructor has destroyed the parent window and
    // its control.
    TrackBar bar;
    HWND parent = nullptr;
    int notified = 0;

    LoneTrackBar()
    {
        // The class is registered once per process, the first time a LoneTrackBar is made; later
        // ones reuse it.
        static const ATOM windowClass = [] {
            WNDCLASSW description{};
            description.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                auto self = reinterpret_cast<LoneTrackBar *>(GetWindowLongPtrW(window, GWLP_USERDATA));
                // self is null for messages that come before the user data is set; those are
                // passed on.
                if (message == WM_HSCROLL && self != nullptr) {
                    // Every WM_HSCROLL, whatever its code, goes to userMoved, as the main window
                    // passes them.
                    self->bar.userMoved();
                    return 0;
                }
                return DefWindowProcW(window, message, wParam, lParam);
            };
            description.hInstance = GetModuleHandleW(nullptr);
            description.lpszClassName = L"LoneTrackBarParent";
            return RegisterClassW(&description);
        }();
        REQUIRE(windowClass != 0);
        parent = CreateWindowExW(0, L"LoneTrackBarParent", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        const HWND control = CreateWindowExW(0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS, 0, 0, 200,
                                             30, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        // Range 1..1000 and position 1 are set before attach, so the wrapper starts from them.
        SendMessageW(control, TBM_SETRANGE, FALSE, MAKELPARAM(1, 1000));
        SendMessageW(control, TBM_SETPOS, TRUE, 1);
        bar.attach(control);
        // Set after attach, so the counter counts only changes made afterwards.
        bar.setOnChange([this] { ++notified; });
    }
    ~LoneTrackBar() { DestroyWindow(parent); }
    LoneTrackBar(const LoneTrackBar &) = delete;
    LoneTrackBar &operator=(const LoneTrackBar &) = delete;

    void userMovesTo(int position)
    {
        // TB_THUMBPOSITION, the code of a finished drag, after the control was moved.
        SendMessageW(bar.handle(), TBM_SETPOS, TRUE, position);
        SendMessageW(parent, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position),
                     reinterpret_cast<LPARAM>(bar.handle()));
    }
};

TEST_CASE("the track bar's value rules, on the system's control")
{
    LoneTrackBar lone;
    TrackBar &bar = lone.bar;
    // A known start at 500; the notification it causes is cleared, so each subcase counts from 0.
    bar.setPosition(500);
    REQUIRE(lone.notified == 1);
    lone.notified = 0;

    SUBCASE("a position above the maximum is stored as the maximum")
    {
        bar.setPosition(5000);
        CHECK(bar.Position() == 1000);
        CHECK(lone.notified == 1);
    }
    SUBCASE("a position below the minimum is stored as the minimum")
    {
        bar.setPosition(0);
        CHECK(bar.Position() == 1);
        CHECK(lone.notified == 1);
    }
    SUBCASE("the same position again notifies nothing")
    {
        bar.setPosition(500);
        CHECK(lone.notified == 0);
    }
    // 1 is the minimum, so a maximum of 0 would leave no range and is dropped.
    SUBCASE("a maximum below the minimum is ignored")
    {
        bar.setMax(0);
        CHECK(bar.Max() == 1000);
        CHECK(bar.Position() == 500);
        CHECK(lone.notified == 0);
    }
    SUBCASE("a maximum below the position pulls it down, with one notification")
    {
        bar.setMax(100);
        CHECK(bar.Max() == 100);
        CHECK(bar.Position() == 100);
        CHECK(lone.notified == 1);
    }
    SUBCASE("a maximum above the position leaves it, without a notification")
    {
        bar.setMax(2000);
        CHECK(bar.Max() == 2000);
        CHECK(bar.Position() == 500);
        CHECK(lone.notified == 0);
    }
    SUBCASE("the tick interval changes nothing else")
    {
        for (const int interval : {0, 1, 7, 100}) {
            bar.setFrequency(interval);
            CHECK(bar.Frequency() == interval);
        }
        CHECK(bar.Position() == 500);
        CHECK(bar.Max() == 1000);
        CHECK(lone.notified == 0);
    }
    SUBCASE("the user's move notifies once, a move to where it stood not at all")
    {
        lone.userMovesTo(600);
        CHECK(lone.notified == 1);
        // TB_ENDTRACK with the position unchanged notifies nothing.
        SendMessageW(lone.parent, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(bar.handle()));
        CHECK(lone.notified == 1);
        lone.userMovesTo(600);
        CHECK(lone.notified == 1);
        CHECK(bar.Position() == 600);
    }
    SUBCASE("a key on the control moves it and notifies once")
    {
        // The key moves the control by its line size of 1, and the control reports the move to its
        // parent as WM_HSCROLL, which reaches userMoved: 500 to 501, one notification.
        SendMessageW(bar.handle(), WM_KEYDOWN, VK_RIGHT, 0);
        CHECK(bar.Position() == 501);
        CHECK(lone.notified == 1);
    }
}

TEST_CASE("the text's length sets the position slider's range")
{
    Window window;
    // The tick interval is a tenth of the length, rounded: 1 gives 0.1, so 0; 1000 gives 100; 35
    // gives 3.5, so 4.
    SUBCASE("a first character: range 1..1, tick interval 0, no notification of the position")
    {
        typeCharacters(*window.form, window[ControlId::m1], u"a");
        CHECK(window.maximum(ControlId::tbM) == 1);
        CHECK(window.position(ControlId::tbM) == 1);
        CHECK(window.ui().tbM.Frequency() == 0);
    }
    SUBCASE("a shorter text pasted over a longer one pulls the position down")
    {
        window.typeText(widened(shortLines(5000)));
        window.ui().tbM.setPosition(3000);
        putOnClipboard(window.form->handle(), widened(shortLines(1000, 'y')));
        // The whole text is selected, so the paste replaces it: 5000 units become 1000 and the
        // position 3000 is pulled to the new end.
        SendMessageW(window[ControlId::m1], EM_SETSEL, 0, -1);
        SendMessageW(window[ControlId::m1], WM_PASTE, 0, 0);
        CHECK(window.maximum(ControlId::tbM) == 1000);
        CHECK(window.position(ControlId::tbM) == 1000);
        CHECK(window.ui().tbM.Frequency() == 100);
    }
    SUBCASE("deleting the whole text keeps the range")
    {
        window.typeText(std::u16string(35, u'x'));
        window.ui().tbM.setPosition(20);
        SendMessageW(window[ControlId::m1], EM_SETSEL, 0, -1);
        // WM_CLEAR deletes the selection; the range and position stay at their last text.
        SendMessageW(window[ControlId::m1], WM_CLEAR, 0, 0);
        CHECK(window.ui().m1.textLength() == 0);
        CHECK(window.maximum(ControlId::tbM) == 35);
        CHECK(window.position(ControlId::tbM) == 20);
        CHECK(window.ui().tbM.Frequency() == 4);
    }
}

TEST_CASE("a playback at 1000 words per minute, with Pause and Stop during it")
{
    Window window;
    // 1000 words per minute gives 60 ms a word.
    window.slide(ControlId::tbSpeed, 1000);
    window.typeText(TwentyUnits);
    REQUIRE(window.maximum(ControlId::tbM) == 20);
    WordWatcher watcher(window[ControlId::lWord]);
    // Posted rather than sent, so the click waits in the queue and takes effect in the pump after
    // the word's wait, like a user's click during playback.
    auto post = [&](ControlId button) { return [&, button] { PostMessageW(window[button], BM_CLICK, 0, 0); }; };

    SUBCASE("the words in order, the slider at the end")
    {
        window.click(ControlId::SpeedButton1);
        CHECK(watcher.painted == std::vector<std::string>{"alpha", "beta", "gamma"});
        // 20 is the last unit of the text, its final LF.
        CHECK(window.position(ControlId::tbM) == 20);
        CHECK(window.text(ControlId::lWord) == "gamma");
        CHECK_FALSE(window.form->isPlaying());
    }
    SUBCASE("Pause while beta is shown: the slider at the carriage return after it, then gamma")
    {
        watcher.after("beta", post(ControlId::SpeedButton2));
        window.click(ControlId::SpeedButton1);
        CHECK(watcher.painted == std::vector<std::string>{"alpha", "beta"});
        // Positions are 1-based: alpha 1..5, the spaces 6..7, beta 8..11, CR 12, LF 13, gamma
        // 14..18, CR LF 19..20. Pause after beta leaves the slider at that CR.
        CHECK(window.position(ControlId::tbM) == 12);
        CHECK(window.text(ControlId::lWord) == "beta");
        window.click(ControlId::SpeedButton1);
        // Play goes on from there with gamma.
        CHECK(watcher.painted == std::vector<std::string>{"alpha", "beta", "gamma"});
    }
    SUBCASE("Stop while beta is shown: the slider back at 1, then alpha again")
    {
        watcher.after("beta", post(ControlId::btnStop));
        window.click(ControlId::SpeedButton1);
        // Stop puts the slider back at 1 while beta stays on the display; the next Play starts
        // again with alpha.
        CHECK(window.position(ControlId::tbM) == 1);
        CHECK(window.text(ControlId::lWord) == "beta");
        window.click(ControlId::SpeedButton1);
        CHECK(watcher.painted == std::vector<std::string>{"alpha", "beta", "alpha", "beta", "gamma"});
    }
}

// The order in which windows paint, each under the name given.
class PaintOrder
{
public:
    // Subclasses every named window under the same id; the names map also lists what the
    // destructor undoes.
    explicit PaintOrder(std::map<HWND, std::string> names)
        : m_names(std::move(names))
    {
        for (const auto &[window, name] : m_names)
            SetWindowSubclass(window, &PaintOrder::procedure, Id, reinterpret_cast<DWORD_PTR>(this));
    }
    ~PaintOrder()
    {
        for (const auto &[window, name] : m_names)
            RemoveWindowSubclass(window, &PaintOrder::procedure, Id);
    }
    PaintOrder(const PaintOrder &) = delete;
    PaintOrder &operator=(const PaintOrder &) = delete;

    std::vector<std::string> painted;

private:
    static constexpr UINT_PTR Id = 78;

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        // Recorded on entry, before DefSubclassProc paints, so nested paints appear in the order
        // they began.
        if (message == WM_PAINT)
            reinterpret_cast<PaintOrder *>(self)->painted.push_back(
                reinterpret_cast<PaintOrder *>(self)->m_names[window]);
        return DefSubclassProc(window, message, wParam, lParam);
    }

    std::map<HWND, std::string> m_names;
};

// A text pasted just before Play used to be painted in the first step, after the first word,
// holding the second word back by the time its paint took.
TEST_CASE("what waits to be painted is painted before the first word")
{
    Window window;
    window.slide(ControlId::tbSpeed, 1000);
    // The speed label's repaint is done before recording starts, so only the typed text and the
    // words are left to paint.
    pump(*window.form);
    // Only the edit control and the word display are watched, each under its name.
    PaintOrder order({{window[ControlId::m1], "m1"}, {window[ControlId::lWord], "lWord"}});
    window.typeText(TwentyUnits);
    window.click(ControlId::SpeedButton1);
    // The first paint of each; the text's must come before the first word's.
    const auto text = std::find(order.painted.begin(), order.painted.end(), "m1");
    const auto firstWord = std::find(order.painted.begin(), order.painted.end(), "lWord");
    REQUIRE(text != order.painted.end());
    REQUIRE(firstWord != order.painted.end());
    CHECK(text < firstWord);
}

// The speed label is set after every word of a playback; a repaint each time cost a paint a
// word for a text that had not changed.
TEST_CASE("a label paints again only when its caption changes")
{
    Window window;
    window.slide(ControlId::tbSpeed, 1000);
    pump(*window.form);
    const HWND label = window[ControlId::lWPM];

    SUBCASE("the same caption leaves nothing to paint, another one the label")
    {
        const std::u16string shown = textOf(label);
        REQUIRE(shown == u"Words per minute: 1000");
        // Clears the pending paint, so any update region afterwards can come only from the
        // SetWindowTextW that follows.
        ValidateRect(label, nullptr);
        SetWindowTextW(label, reinterpret_cast<const wchar_t *>(shown.c_str()));
        CHECK_FALSE(GetUpdateRect(label, nullptr, FALSE));
        SetWindowTextW(label, L"Words per minute: 999");
        CHECK(GetUpdateRect(label, nullptr, FALSE));
        CHECK(window.text(ControlId::lWPM) == "Words per minute: 999");
    }
    SUBCASE("a playback at one speed paints the speed label not once")
    {
        window.typeText(TwentyUnits);
        pump(*window.form);
        PaintOrder order({{label, "lWPM"}, {window[ControlId::lWord], "lWord"}});
        window.click(ControlId::SpeedButton1);
        // Three words give three paints of the word display, and none of the speed label, whose
        // caption stays the same.
        CHECK(std::count(order.painted.begin(), order.painted.end(), "lWord") == 3);
        CHECK(std::count(order.painted.begin(), order.painted.end(), "lWPM") == 0);
    }
}

// A screen reader follows the window while it plays: what it asks is answered while the word
// is on display, not only in the pump after the word's time.
TEST_CASE("during a playback at 200 words per minute, what another program asks is answered while the word shows")
{
    Window window;
    window.typeText(TwentyUnits);
    // The default speed, so each word is on display for 300 ms while the questions come.
    REQUIRE(window.form->playbackState().Delay == 300);
    WordWatcher watcher(window[ControlId::lWord]);
    OtherThread tool;
    wchar_t word[32] = {};
    watcher.after("alpha", [&] {
        // Started from the paint of alpha: WM_GETOBJECT for the form's client object, WM_GETTEXT
        // of the word display into a 32-character buffer of this process, and the position
        // slider's position.
        tool.send({{window.form->handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT)},
                   {window[ControlId::lWord], WM_GETTEXT, 32, reinterpret_cast<LPARAM>(word)},
                   {window[ControlId::tbM], TBM_GETPOS}});
    });
    window.click(ControlId::SpeedButton1);
    // Waits for all three answers; the playback is over by then, since the click has returned.
    const std::vector<OtherThread::Answer> &answers = tool.join();

    REQUIRE(answers.size() == 3);
    for (const OtherThread::Answer &answer : answers) {
        CHECK(answer.answered);
        MESSAGE("answered in ", answer.took.count(), " ms while a word shows for 300 ms");
    }
    // The word display's text as read from the other thread while alpha showed.
    CHECK(std::wstring(word) == L"alpha");
    // The slider moves past a word once its time is over: the questions came before that.
    CHECK(answers[2].result == 1);
    CHECK(watcher.painted == std::vector<std::string>{"alpha", "beta", "gamma"});
    CHECK(window.position(ControlId::tbM) == 20);
}

TEST_CASE("a Stop that another program clicks while a word shows takes effect in the pump, as the user's does")
{
    Window window;
    window.typeText(TwentyUnits);
    WordWatcher watcher(window[ControlId::lWord]);
    OtherThread tool;
    // BM_CLICK sent from the other thread once beta was painted; the sender waits until the
    // window's thread answers.
    watcher.after("beta", [&] { tool.send({{window[ControlId::btnStop], BM_CLICK}}); });
    window.click(ControlId::SpeedButton1);
    // One answer, so the click was answered before the send timed out.
    REQUIRE(tool.join().size() == 1);

    CHECK(watcher.painted == std::vector<std::string>{"alpha", "beta"});
    CHECK(window.position(ControlId::tbM) == 1);
    CHECK(window.text(ControlId::lWord) == "beta");
    CHECK_FALSE(window.form->isPlaying());
}

TEST_CASE("a close during playback ends it after the word on display, saves once and ends the program")
{
    Window window;
    window.slide(ControlId::tbSpeed, 1000);
    window.typeText(u"one two three four five six");
    WordWatcher watcher(window[ControlId::lWord]);
    const HWND form = window.form->handle();
    // Posted, so the close meets the playback in the pump after two's wait.
    watcher.after("two", [form] { PostMessageW(form, WM_CLOSE, 0, 0); });
    window.click(ControlId::SpeedButton1);

    CHECK(watcher.painted == std::vector<std::string>{"one", "two"});
    CHECK(window.key.writes == 2);              // Speed and Position, once
    // In "one two three four five six": o 1, n 2, e 3, space 4, t 5, w 6, o 7, and the space after
    // two is 8.
    CHECK(window.key.values[u"Position"] == 8); // the space after two
    CHECK(window.key.values[u"Speed"] == 1000);
    CHECK(runMainLoop(*window.form) == 0); // the close the playback left behind ends the program
    CHECK_FALSE(IsWindow(form));
    // Ending the loop saved nothing more.
    CHECK(window.key.writes == 2);
}

TEST_CASE("a request to end the program met during playback is kept until the playback is over")
{
    Window window;
    window.slide(ControlId::tbSpeed, 1000);
    window.typeText(u"one two three");
    WordWatcher watcher(window[ControlId::lWord]);
    // A quit posted while the first word is on display.
    watcher.after("one", [] { PostQuitMessage(7); });
    window.click(ControlId::SpeedButton1);
    CHECK(watcher.painted == std::vector<std::string>{"one", "two", "three"});
    // The quit stays queued with its code 7 until after the last word, and the window is still
    // there.
    CHECK(takeQuit() == WPARAM{7});
    CHECK(IsWindow(window.form->handle()));
}

TEST_CASE("a failed save during playback is reported once and the window still closes")
{
    Window window;
    window.slide(ControlId::tbSpeed, 1000);
    window.typeText(u"one two three four");
    // Every write throws from here on, so the close's save fails at its first value.
    window.key.failWrites = true;
    WordWatcher watcher(window[ControlId::lWord]);
    const HWND form = window.form->handle();
    watcher.after("two", [form] { PostMessageW(form, WM_CLOSE, 0, 0); });
    // The click returns with the playback over; the close it left is then handled by the loop.
    window.click(ControlId::SpeedButton1);
    CHECK(runMainLoop(*window.form) == 0);
    CHECK_FALSE(IsWindow(form));
    // One report, for Speed, the first value saved; nothing is reported for Position.
    CHECK(window.reports.texts() == std::vector<std::string>{"Failed to set data for 'Speed'"});
    REQUIRE(window.reports.boxes.size() == 1);
    CHECK(narrow(window.reports.boxes[0].title) == "Zorvane");
    CHECK(window.reports.boxes[0].button == ErrorReport::Button::Ok);
}

TEST_CASE("the end of the session saves the settings by the time WM_ENDSESSION returns, once, and ends the program")
{
    // Stored speed 480 and position 40, then the user moves the speed to 700.
    Window window({{u"Speed", 480}, {u"Position", 40}});
    window.slide(ControlId::tbSpeed, 700);
    const HWND form = window.form->handle();

    SUBCASE("asked first, then ended")
    {
        // The question saves and agrees, but the program stays until WM_ENDSESSION tells it to go.
        CHECK(SendMessageW(form, WM_QUERYENDSESSION, 0, 0) == TRUE);
        CHECK(window.key.writes == 2);
        CHECK(IsWindow(form)); // the end may yet be called off
        SendMessageW(form, WM_ENDSESSION, TRUE, 0);
        CHECK(window.key.writes == 2); // nothing changed since the question
    }
    SUBCASE("ended without being asked")
    {
        // Without the question, the end saves both values itself.
        SendMessageW(form, WM_ENDSESSION, TRUE, 0);
        CHECK(window.key.writes == 2);
    }
    SUBCASE("a change between the question and the end is saved as well")
    {
        SendMessageW(form, WM_QUERYENDSESSION, 0, 0);
        window.slide(ControlId::tbSpeed, 900);
        SendMessageW(form, WM_ENDSESSION, TRUE, 0);
        // The question saved 2, and the change to 900 made the end save both again: 4.
        CHECK(window.key.writes == 4);
    }
    const int writes = window.key.writes;
    // After each subcase the saved speed is the slider's latest, 700 or 900, and the stored
    // position is still 40.
    CHECK(window.key.values[u"Speed"] == window.position(ControlId::tbSpeed));
    CHECK(window.key.values[u"Position"] == 40);
    // WM_ENDSESSION with TRUE left a quit with code 0, so the loop ends at once; closing saves
    // nothing more.
    CHECK(runMainLoop(*window.form) == 0);
    CHECK_FALSE(IsWindow(form));
    CHECK(window.key.writes == writes);
    CHECK(window.reports.boxes.empty());
}

TEST_CASE("an end of the session called off leaves the program as it was")
{
    Window window;
    const HWND form = window.form->handle();
    CHECK(SendMessageW(form, WM_QUERYENDSESSION, 0, 0) == TRUE);
    // FALSE: the session goes on, so neither a quit nor a close follows.
    SendMessageW(form, WM_ENDSESSION, FALSE, 0);
    pump(*window.form);
    CHECK(IsWindow(form));
    CHECK_FALSE(takeQuit());
    CHECK(window.key.writes == 2);
    SendMessageW(form, WM_CLOSE, 0, 0); // the user's close saves, as every close does
    // 2 from the question, 2 more from the close.
    CHECK(window.key.writes == 4);
}

TEST_CASE("the end of the session during playback comes after the word on display, saved when it is answered")
{
    Window window;
    window.slide(ControlId::tbSpeed, 1000);
    window.typeText(u"one two three four");
    const HWND form = window.form->handle();
    WordWatcher watcher(window[ControlId::lWord]);
    // -1 until the sending thread sees an answer, so a time-out shows as -1.
    int writesWhenAnswered = -1;
    std::unique_ptr<SentFromAnotherThread> end;
    watcher.after("two", [&] {
        // Made in the paint of two: the constructor waits until the WM_ENDSESSION is pending, so
        // the pump after two's wait answers it.
        end = std::make_unique<SentFromAnotherThread>(form, WM_ENDSESSION, TRUE,
                                                      [&](LRESULT) { writesWhenAnswered = window.key.writes; });
    });
    window.click(ControlId::SpeedButton1);
    // Joins the sending thread, so its callback has run before the checks.
    end.reset();

    CHECK(watcher.painted == std::vector<std::string>{"one", "two"});
    // Both values were written by the time the window answered.
    CHECK(writesWhenAnswered == 2);
    CHECK(window.key.values[u"Position"] == 8); // the space after two
    CHECK(window.key.values[u"Speed"] == 1000);
    CHECK(runMainLoop(*window.form) == 0);
    CHECK_FALSE(IsWindow(form));
    CHECK(window.key.writes == 2);
}

TEST_CASE("the question whether the session may end saves and lets the playback go on")
{
    Window window;
    window.slide(ControlId::tbSpeed, 1000);
    window.typeText(u"one two three four");
    const HWND form = window.form->handle();
    WordWatcher watcher(window[ControlId::lWord]);
    LRESULT answer = 0;
    std::unique_ptr<SentFromAnotherThread> question;
    watcher.after("two", [&] {
        // The question is sent while two shows.
        question = std::make_unique<SentFromAnotherThread>(form, WM_QUERYENDSESSION, 0,
                                                           [&](LRESULT result) { answer = result; });
    });
    window.click(ControlId::SpeedButton1);
    question.reset();

    CHECK(answer == TRUE);
    // All four words: the question does not end the playback.
    CHECK(watcher.painted == std::vector<std::string>{"one", "two", "three", "four"});
    CHECK(window.key.writes == 2);
    // The position saved is the one when the question came, the space after two.
    CHECK(window.key.values[u"Position"] == 8);
    CHECK(IsWindow(form));
    CHECK_FALSE(takeQuit());
}

TEST_CASE("settings come back at start and are saved at close")
{
    Window window({{u"Speed", 480}, {u"Position", 40}});
    // The stored values come back into both sliders and the speed label.
    CHECK(window.position(ControlId::tbSpeed) == 480);
    CHECK(window.position(ControlId::tbM) == 40);
    CHECK(window.text(ControlId::lWPM) == "Words per minute: 480");
    window.slide(ControlId::tbSpeed, 700);
    SendMessageW(window.form->handle(), WM_CLOSE, 0, 0);
    CHECK_FALSE(IsWindow(window.form->handle()));
    CHECK(window.key.writes == 2);
    CHECK(window.key.values[u"Speed"] == 700);
    CHECK(window.key.values[u"Position"] == 40);
    // The close left a quit with code 0.
    CHECK(takeQuit() == WPARAM{0});
}

TEST_CASE("Open loads files of every encoding and names the file in the status bar")
{
    TemporaryFolder folder;
    struct Row
    {
        const char *name;
        std::string bytes;
        std::u16string text;
    };
    // Each row gives bytes and the text they must load as; byte strings with NULs are built with
    // explicit lengths so the NULs stay in.
    const Row rows[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBFza\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\nb",
         u"za\u017C\u00F3\u0142\u0107\r\nb"},
        {"UTF-16 LE with its mark",
         std::string("\xFF\xFE"
                     "a\0\x05\x01\r\0\n\0",
                     10),
         u"a\u0105\r\n"},
        {"UTF-16 BE with its mark", std::string("\xFE\xFF\0a\x01\x05\0\r", 8), u"a\u0105\r\n"},
        {"ANSI with bare line feeds", "one\ntwo\rthree", u"one\r\ntwo\r\nthree"},
        {"only a mark", "\xEF\xBB\xBF", u""},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            Window window;
            ScriptedChooser chooser;
            // The same file name in each subcase; write replaces the file.
            chooser.answer = folder.write(L"text.txt", row.bytes);
            window.form->replaceFileChooser(chooser);
            window.click(ControlId::btnOpen);
            CHECK(chooser.asked == 1);
            CHECK(window.memoText() == row.text);
            // A text of only a mark loads as empty, and the range is not checked for it.
            if (!row.text.empty())
                CHECK(window.maximum(ControlId::tbM) == static_cast<int>(row.text.size()));
            // The status text is "Dokument" followed directly by the path.
            CHECK(narrow(window.ui().sb1.SimpleText()) == "Dokument" + narrow(*chooser.answer));
            CHECK(window.reports.boxes.empty());
        }
    }
}

// `count` lines of `width` letters each, CR LF between them, as a file has them.
std::string fileLines(std::size_t width, std::size_t count)
{
    // The narrow twin of linesOf, for file bytes: fileLines(1, 3) is 7 bytes.
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += "\r\n";
        text.append(width, 'x');
    }
    return text;
}

TEST_CASE("Open takes a text at each bound of the text box, and refuses one beyond it")
{
    struct Row
    {
        const char *name;
        std::string bytes;
        bool fits;
    };
    // A fitting text loads with as many units as bytes, since ASCII with CR LF needs no
    // conversion; one beyond any bound is refused whole and the edit control is left empty.
    const Row rows[] = {
        {"as many code units as it holds", shortLines(Memo::Units), true},
        {"one code unit more", shortLines(Memo::Units + 1), false},
        {"as many lines as it holds", fileLines(1, Memo::Lines), true},
        {"one line more", fileLines(1, Memo::Lines + 1), false},
        {"a line as long as it holds", fileLines(Memo::LineLength, 2), true},
        {"a line one code unit longer", fileLines(Memo::LineLength, 1) + "\r\n" + fileLines(Memo::LineLength + 1, 1),
         false},
    };
    TemporaryFolder folder;
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            Window window;
            ScriptedChooser chooser;
            chooser.answer = folder.write(L"bound.txt", row.bytes);
            window.form->replaceFileChooser(chooser);
            window.click(ControlId::btnOpen);
            if (row.fits) {
                CHECK(window.reports.boxes.empty());
                CHECK(window.ui().m1.textLength() == row.bytes.size());
            } else {
                CHECK(window.reports.texts() == std::vector<std::string>{"Text exceeds memo capacity."});
                CHECK(window.ui().m1.textLength() == 0);
            }
        }
    }
}

TEST_CASE("an ANSI file is read in the system's code page")
{
    // The expected text depends on the code page, so on any other the test checks nothing.
    if (GetACP() != 1252)
        return; // the byte below is only known in windows-1252
    TemporaryFolder folder;
    Window window;
    ScriptedChooser chooser;
    chooser.answer = folder.write(L"ansi.txt", "caf\xE9 \x80");
    window.form->replaceFileChooser(chooser);
    window.click(ControlId::btnOpen);
    CHECK(window.memoText() == u"caf\u00E9 \u20AC");
}

// The edit control would end its text at the first NUL: the text box shows the picture
// U+2400 in its place, and the program reads, counts and plays the whole text.
TEST_CASE("a text with NULs is kept whole, each NUL shown as U+2400 and counted as one code unit")
{
    if (GetACP() != 1252)
        return; // the PNG's first byte is only known in windows-1252
    struct Row
    {
        const char *name;
        std::string bytes;
        std::u16string text;
        std::vector<std::string> words;
    };
    // The first row is 22 bytes and 22 code units; its three NULs appear on screen as U+2400 and
    // stay NUL in the text the program holds.
    const Row rows[] = {
        {"NULs between words and in them",
         std::string("before\0after nul\0\0 end", 22),
         std::u16string(u"before\0after nul\0\0 end", 22),
         {"before\u2400after", "nul\u2400\u2400", "end"}},
        {"the first bytes of a PNG picture",
         std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20),
         std::u16string(u"\u2030PNG\r\n\x1A\r\n\0\0\0\r\nIHDR\0\0\0\x10", 22),
         {"\u2030PNG", "\x1A", "\u2400\u2400\u2400", "IHDR\u2400\u2400\u2400\x10"}},
    };
    TemporaryFolder folder;
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            Window window;
            ScriptedChooser chooser;
            chooser.answer = folder.write(L"zeros.txt", row.bytes);
            window.form->replaceFileChooser(chooser);
            window.click(ControlId::btnOpen);
            CHECK(window.reports.boxes.empty());
            std::u16string shown = row.text;
            // The edit control shows U+2400 in place of each NUL, while the program's own text
            // keeps the NULs.
            std::replace(shown.begin(), shown.end(), u'\0', u'\u2400');
            CHECK(window.memoText() == shown);
            CHECK(window.ui().m1.Text() == row.text);
            CHECK(window.ui().m1.textLength() == row.text.size());
            CHECK(window.maximum(ControlId::tbM) == static_cast<int>(row.text.size()));

            // The same file again is the same text.
            SendMessageW(window[ControlId::tbM], TBM_SETRANGEMAX, TRUE, 900);
            window.click(ControlId::btnOpen);
            // 900 stays: loading the same text again fired no text change, which would have reset
            // the range.
            CHECK(window.maximum(ControlId::tbM) == 900);

            window.slide(ControlId::tbSpeed, 1000);
            // Plays from the start at 60 ms a word; the words come out with U+2400 in place of
            // NUL.
            window.ui().tbM.setPosition(1);
            WordWatcher watcher(window[ControlId::lWord]);
            window.click(ControlId::SpeedButton1);
            CHECK(watcher.painted == row.words);
        }
    }
}

TEST_CASE("opening the same file again fires no text change; cancelling changes nothing")
{
    TemporaryFolder folder;
    Window window;
    ScriptedChooser chooser;
    chooser.answer = folder.write(L"same.txt", "alpha beta gamma delta");
    window.form->replaceFileChooser(chooser);
    window.click(ControlId::btnOpen);
    window.ui().tbM.setPosition(7);
    SendMessageW(window[ControlId::tbM], TBM_SETRANGEMAX, TRUE, 900); // would come back at a text change
    window.click(ControlId::btnOpen);
    CHECK(window.maximum(ControlId::tbM) == 900);
    // Neither the range nor the position was touched by the second load.
    CHECK(window.position(ControlId::tbM) == 7);

    chooser.answer.reset();
    // A cancelled chooser leaves the text and the status as they were.
    window.click(ControlId::btnOpen);
    CHECK(window.memoText() == u"alpha beta gamma delta");
    CHECK(narrow(window.ui().sb1.SimpleText()) == "Dokument" + narrow(folder.path(L"same.txt")));
}

TEST_CASE("each failure of a handler reaches the error report, and the window goes on")
{
    TemporaryFolder folder;
    Window window;
    ScriptedChooser chooser;
    window.form->replaceFileChooser(chooser);
    chooser.answer = folder.write(L"first.txt", "first");
    window.click(ControlId::btnOpen);
    // The status after the good load, to compare with after each failure.
    const std::string status = narrow(window.ui().sb1.SimpleText());

    SUBCASE("a file that cannot be opened")
    {
        // A path in the folder that was never written.
        chooser.answer = folder.path(L"missing.txt");
        window.click(ControlId::btnOpen);
        REQUIRE(window.reports.boxes.size() == 1);
        const std::string text = window.reports.texts().front();
        // The message starts with the path in quotes and goes on with the system's reason: at
        // least two more characters and a final full stop.
        const std::string start = "Cannot open file \"" + narrow(*chooser.answer) + "\". ";
        CHECK(text.rfind(start, 0) == 0);
        CHECK(text.size() > start.size() + 1);
        CHECK(text.back() == '.');
        CHECK(narrow(window.reports.boxes[0].title) == "Zorvane");
    }
    SUBCASE("a text too large for the text box")
    {
        chooser.answer = folder.write(L"large.txt", shortLines(Memo::Units + 1));
        window.click(ControlId::btnOpen);
        CHECK(window.reports.texts() == std::vector<std::string>{"Text exceeds memo capacity."});
    }
    SUBCASE("a failure the program does not know")
    {
        // An exception the program has no type for: its what() text is reported with a full stop
        // added.
        chooser.whenAsked = [] { throw std::runtime_error("the disk is on fire"); };
        window.click(ControlId::btnOpen);
        CHECK(window.reports.texts() == std::vector<std::string>{"the disk is on fire."});
    }
    // After any failure the text and the status are still those of the good load.
    CHECK(window.memoText() == u"first");
    CHECK(narrow(window.ui().sb1.SimpleText()) == status);

    // The loop goes on: the window still plays.
    chooser.whenAsked = nullptr;
    window.slide(ControlId::tbSpeed, 1000);
    // Playback still works after the failure: the one word shows.
    window.click(ControlId::SpeedButton1);
    CHECK(window.text(ControlId::lWord) == "first");
}

// The real boxes, answered from a timer that runs inside their own modal loops.
struct BoxAnswerer
{
    // Static because the timer callback has no pointer to an object.
    static inline std::vector<std::u16string> texts;
    static inline std::vector<std::u16string> buttons;
    static inline bool answered = false;

    static void CALLBACK tick(HWND, UINT, UINT_PTR timer, DWORD)
    {
        // Looks for a dialog-class window with the program's title; until the box is up, each tick
        // returns at once.
        const HWND box = FindWindowW(L"#32770", L"Zorvane");
        if (box == nullptr)
            return;
        KillTimer(nullptr, timer);
        EnumChildWindows(
            box,
            [](HWND child, LPARAM) -> BOOL {
                std::u16string text = textOf(child);
                // Ampersands that mark access keys are removed, so captions compare as they read.
                std::erase(text, u'&');
                if (text.empty() || !IsWindowVisible(child))
                    return TRUE;
                (className(child) == u"Button" ? buttons : texts).push_back(text);
                return TRUE;
            },
            0);
        answered = true;
        // OK, Close and a window close are all posted, so whichever the box has ends it.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        PostMessageW(box, WM_COMMAND, IDCLOSE, 0);
        PostMessageW(box, WM_CLOSE, 0, 0);
    }

    BoxAnswerer()
    {
        texts.clear();
        buttons.clear();
        answered = false;
        // A thread timer, so its ticks are dispatched inside the box's modal loop.
        SetTimer(nullptr, 0, 50, &BoxAnswerer::tick);
    }
    static bool said(std::u16string_view text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
};

TEST_CASE("the real boxes: a failure with OK, a missing style with Close")
{
    SUBCASE("a failure")
    {
        const BoxAnswerer answerer;
        // reportMessage adds the full stop the box shows.
        Application::errorReport().reportMessage(u"Something went wrong");
        CHECK(BoxAnswerer::answered);
        CHECK(BoxAnswerer::said(u"Something went wrong."));
        CHECK(BoxAnswerer::buttons == std::vector<std::u16string>{u"OK"});
    }
    SUBCASE("a missing style")
    {
        const BoxAnswerer answerer;
        CHECK_FALSE(TStyleManager::TrySetStyle(u"Carbon Fibre"));
        CHECK(BoxAnswerer::answered);
        CHECK(BoxAnswerer::said(u"Style 'Carbon Fibre' not found"));
        CHECK(BoxAnswerer::buttons == std::vector<std::u16string>{u"Close"});
    }
}

TEST_CASE("a missing style is reported with Close and the system's look stays")
{
    // Starts from the system's look, so the failed call below can be seen to keep it.
    TStyleManager::useSystemStyle();
    BoxRecorder recorder;
    CHECK_FALSE(TStyleManager::TrySetStyle(u"No Such Style"));
    REQUIRE(recorder.boxes.size() == 1);
    CHECK(narrow(recorder.boxes[0].text) == "Style 'No Such Style' not found");
    CHECK(recorder.boxes[0].button == ErrorReport::Button::Close);
    CHECK(TStyleManager::ActiveStyle() == nullptr);
    // With false the failure is returned without a box.
    CHECK_FALSE(TStyleManager::TrySetStyle(u"No Such Style", false));
    CHECK(recorder.boxes.size() == 1);
    // The resource name is the style name in capitals with the spaces dropped.
    CHECK(narrow(TStyleManager::resourceName(u"Smokey Quartz Kamri")) == "SMOKEYQUARTZKAMRI");
}

namespace {

// Every role of a skin, by its name in a style file.
const char *const SkinRoles[] = {"window.top",
                                 "window.middle",
                                 "window.bottom",
                                 "window.text",
                                 "word.text",
                                 "word.top",
                                 "word.bottom",
                                 "word.border",
                                 "edit.text",
                                 "edit.background",
                                 "button.text",
                                 "button.top",
                                 "button.upper",
                                 "button.lower",
                                 "button.bottom",
                                 "button.border",
                                 "button.hot.top",
                                 "button.hot.upper",
                                 "button.hot.lower",
                                 "button.hot.bottom",
                                 "button.hot.border",
                                 "button.pressed.top",
                                 "button.pressed.middle",
                                 "button.pressed.bottom",
                                 "button.pressed.border",
                                 "channel.done.top",
                                 "channel.done.bottom",
                                 "channel.done.border",
                                 "channel.rest.top",
                                 "channel.rest.bottom",
                                 "channel.rest.border",
                                 "thumb.top",
                                 "thumb.middle",
                                 "thumb.bottom",
                                 "thumb.border",
                                 "thumb.hot.top",
                                 "thumb.hot.middle",
                                 "thumb.hot.bottom",
                                 "thumb.hot.border",
                                 "thumb.focus.border",
                                 "tick",
                                 "status.text",
                                 "status.top",
                                 "status.bottom",
                                 "status.border",
                                 "tip.text",
                                 "tip.background"};

// A style file with a line for each role, each in a colour of its own: the role's index.
std::string styleWithEveryRole()
{
    // "#%06zx" writes the index plus one as six hex digits: the first role gets #000001, the 47th
    // #00002f, so every colour differs and none is zero.
    std::string style;
    for (std::size_t index = 0; index < std::size(SkinRoles); ++index) {
        // Room for the #, six digits and the NUL.
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06zx", index + 1);
        style.append(SkinRoles[index]).append("=").append(colour).append("\n");
    }
    return style;
}

// The message of the Failure that parsing the text throws, or nothing when it parses.
std::optional<std::string> parseFailure(std::string_view text)
{
    // Only Failure is caught; any other exception reaches the test as an error.
    try {
        SkinColours::parse(text);
    } catch (const Failure &failure) {
        return toUtf8(failure.message());
    }
    return std::nullopt;
}

} // namespace

TEST_CASE("the skin travels in the program's resources, with every role, its texts readable")
{
    // Records any box the style raises, so a problem in loading it shows up in recorder instead of
    // as a modal window.
    BoxRecorder recorder;
    // Parsed once here: a role missing from the file, or one it names that the skin lacks,
    // would have failed.
    REQUIRE(TStyleManager::TrySetStyle(u"Smokey Quartz Kamri"));
    // Valid while this style stays active; the system's look is restored at the end.
    const SkinColours &skin = *TStyleManager::ActiveStyle();
    CHECK(recorder.boxes.empty());
    // The light smoky grey of the Linux skin.
    CHECK(skin.window.middle == RGB(0xe0, 0xdf, 0xdc));
    CHECK(skin.word.text == RGB(0x00, 0x00, 0x80));

    struct Colour
    {
        const char *role;
        COLORREF value;
    };
    struct Pair
    {
        Colour text;
        std::vector<Colour> backgrounds;
    };
    const Pair pairs[] = {
        {{"window.text", skin.window.text},
         {{"window.top", skin.window.top},
          {"window.middle", skin.window.middle},
          {"window.bottom", skin.window.bottom}}},
        {{"word.text", skin.word.text}, {{"word.top", skin.word.top}, {"word.bottom", skin.word.bottom}}},
        {{"edit.text", skin.edit.text}, {{"edit.background", skin.edit.background}}},
        {{"button.text", skin.button.text},
         {{"button.top", skin.button.top},
          {"button.upper", skin.button.upper},
          {"button.lower", skin.button.lower},
          {"button.bottom", skin.button.bottom},
          {"button.hot.top", skin.button.hot.top},
          {"button.hot.bottom", skin.button.hot.bottom},
          {"button.pressed.top", skin.button.pressed.top},
          {"button.pressed.middle", skin.button.pressed.middle},
          {"button.pressed.bottom", skin.button.pressed.bottom}}},
        {{"status.text", skin.status.text}, {{"status.top", skin.status.top}, {"status.bottom", skin.status.bottom}}},
        {{"tip.text", skin.tip.text}, {{"tip.background", skin.tip.background}}},
    };
    // Every text colour against every background it is drawn on, at least 4.5 to 1.
    for (const Pair &pair : pairs) {
        for (const Colour &background : pair.backgrounds) {
            CAPTURE(pair.text.role);
            CAPTURE(background.role);
            CHECK(contrast(pair.text.value, background.value) >= 4.5);
        }
    }
    TStyleManager::useSystemStyle();
}

TEST_CASE("a style file that is not role=#rrggbb lines is no style")
{
    const std::string every = styleWithEveryRole();
    SUBCASE("comments, blank lines, CR LF and spaces around the parts")
    {
        CHECK_FALSE(parseFailure("; a comment\n\n" + every));
        std::string spaced = every;
        // Exactly the 20 characters of window.text's line with its LF, swapped for the same role
        // with spaces around = and a CR LF ending.
        spaced.replace(spaced.find("window.text=#000004\n"), 20, "window.text = #262422\r\n");
        // The spaces and the CR are taken off, so the colour reads as written.
        CHECK(SkinColours::parse(spaced).window.text == RGB(0x26, 0x24, 0x22));
    }
    SUBCASE("each role reaches a field of its own")
    {
        const SkinColours colours = SkinColours::parse(every);
        // The struct holds nothing but one COLORREF per role, so it can be copied into an array of
        // them.
        static_assert(sizeof colours == std::size(SkinRoles) * sizeof(COLORREF), "one colour a role, nothing else");
        COLORREF fields[std::size(SkinRoles)];
        std::memcpy(fields, &colours, sizeof fields);
        // Sorted, then no two neighbours equal: 47 different colours. The smallest is index 1's,
        // so no field kept a zero.
        std::sort(std::begin(fields), std::end(fields));
        CHECK(std::adjacent_find(std::begin(fields), std::end(fields)) == std::end(fields));
        CHECK(fields[0] == RGB(0, 0, 1)); // no field left unset
        // RGB(0, 0, n) is the role at index n − 1 in SkinRoles: button.hot.upper is the 18th.
        CHECK(colours.button.hot.upper == RGB(0, 0, 18));
        CHECK(colours.thumb.focus.border == RGB(0, 0, 40));
        CHECK(colours.tip.background == RGB(0, 0, 47));
    }
    SUBCASE("a line that is not role=#rrggbb")
    {
        for (const char *line :
             {"window.text=#26242", "window.text=262422", "=#262422", "window.text #262422", "window.text=#26242g"}) {
            CAPTURE(line);
            CHECK(parseFailure(every + line) == "line 48 is not role=#rrggbb");
        }
    }
    SUBCASE("a role the skin lacks, or one given twice")
    {
        CHECK(parseFailure("windw.top=#ebeae8\n" + every) == "line 1: 'windw.top' is no role");
        CHECK(parseFailure(every + "tick=#6a665f") == "line 48: 'tick' is given twice");
    }
    SUBCASE("each role missing in turn")
    {
        for (const char *role : SkinRoles) {
            CAPTURE(role);
            std::string style;
            for (const char *other : SkinRoles) {
                // Pointer comparison: each entry is compared with itself, so only the one role is
                // left out and 46 lines remain.
                if (other != role)
                    style.append(other).append("=#262422\n");
            }
            // The missing role is named in the failure.
            CHECK(parseFailure(style) == "the role '" + std::string(role) + "' is missing");
        }
    }
}

TEST_CASE("the skinned window paints and plays as the plain one")
{
    REQUIRE(TStyleManager::TrySetStyle(u"Smokey Quartz Kamri"));
    {
        Window window;
        // Paints the whole window before playback, so later pictures show the skin's own paints.
        UpdateWindow(window.form->handle());
        window.slide(ControlId::tbSpeed, 1000);
        window.typeText(TwentyUnits);
        WordWatcher watcher(window[ControlId::lWord]);
        window.click(ControlId::SpeedButton1);
        CHECK(watcher.painted == std::vector<std::string>{"alpha", "beta", "gamma"});

        const SkinColours &skin = *TStyleManager::ActiveStyle();
        // Within 3 per channel, since gradients and smoothing may shift a colour slightly.
        auto alike = [](COLORREF a, COLORREF b) {
            return std::abs(GetRValue(a) - GetRValue(b)) <= 3 && std::abs(GetGValue(a) - GetGValue(b)) <= 3
                && std::abs(GetBValue(a) - GetBValue(b)) <= 3;
        };
        // The word pane's own colours just below its border, the window's at its top.
        RedrawWindow(window.form->handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const HDC word = GetDC(window[ControlId::lWord]);
        // Just below the word pane's top border, where its top colour shows.
        CHECK(alike(GetPixel(word, 8, 2), skin.word.top));
        ReleaseDC(window[ControlId::lWord], word);
        const HDC form = GetDC(window.form->handle());
        CHECK(alike(GetPixel(form, 2, 1), skin.window.top));
        ReleaseDC(window.form->handle(), form);

        // The colours the controls are told to paint in.
        const HDC context = GetDC(window[ControlId::m1]);
        // Sent to the form as the controls do before painting; the form answers by setting the
        // DC's colours, read back here.
        SendMessageW(window.form->handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(context),
                     reinterpret_cast<LPARAM>(window[ControlId::m1]));
        CHECK(GetTextColor(context) == skin.edit.text);
        CHECK(GetBkColor(context) == skin.edit.background);
        SendMessageW(window.form->handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context),
                     reinterpret_cast<LPARAM>(window[ControlId::Label1]));
        CHECK(GetTextColor(context) == skin.window.text);
        ReleaseDC(window[ControlId::m1], context);
        const auto tip = reinterpret_cast<HWND>(SendMessageW(window[ControlId::tbSpeed], TBM_GETTOOLTIPS, 0, 0));
        // The speed slider's tip uses the skin's tip background.
        CHECK(static_cast<COLORREF>(SendMessageW(tip, TTM_GETTIPBKCOLOR, 0, 0)) == skin.tip.background);
    }
    TStyleManager::useSystemStyle();
}

namespace {

// The window in the skin, and the system's look again afterwards.
struct Skinned
{
    // If the style cannot be set, the test stops before it uses the skin.
    Skinned() { REQUIRE(TStyleManager::TrySetStyle(u"Smokey Quartz Kamri")); }
    ~Skinned() { TStyleManager::useSystemStyle(); }
    Skinned(const Skinned &) = delete;
    Skinned &operator=(const Skinned &) = delete;

    // The active style's colours, valid while this object lives.
    const SkinColours &skin() const { return *TStyleManager::ActiveStyle(); }
};

// What `draw` puts into a bitmap of the control's client size.
Picture drawnFor(HWND control, const std::function<void(HDC, const RECT &)> &draw)
{
    RECT client;
    GetClientRect(control, &client);
    Picture picture{client.right, client.bottom, {}};
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, picture.width, picture.height);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    // draw paints into the memory DC; the bitmap is deselected before GetDIBits, which must not
    // read a bitmap selected into a DC.
    draw(memory, client);
    SelectObject(memory, previous);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // One DWORD a pixel, in the same blue-low layout as in pictureOf.
    std::vector<DWORD> bits(static_cast<std::size_t>(picture.width * picture.height));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(picture.height), bits.data(), &info, DIB_RGB_COLORS);
    for (const DWORD bit : bits)
        picture.pixels.push_back(RGB((bit >> 16) & 0xff, (bit >> 8) & 0xff, bit & 0xff));
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

// What the control's paints have left on the window, once the pending ones are done.
Picture shownBy(TForm8 &form, HWND control)
{
    // Queued messages first, then any pending paint of the control, so what is on the screen has
    // settled before it is copied.
    pump(form);
    UpdateWindow(control);
    return drawnFor(control, [control](HDC memory, const RECT &client) {
        const HDC context = GetDC(control);
        BitBlt(memory, 0, 0, client.right, client.bottom, context, 0, 0, SRCCOPY);
        ReleaseDC(control, context);
    });
}

// The picture with the pixels blanked where other controls of the window overlap the control
// (the speed label covers the speed bar's last row): they show whichever painted last.
Picture uncovered(Picture picture, HWND control)
{
    // Each visible sibling's rectangle, mapped into the control's client coordinates, is cleared
    // to 0 where it overlaps; done to both pictures compared, only pixels the control alone owns
    // count.
    for (HWND sibling = GetWindow(GetParent(control), GW_CHILD); sibling != nullptr;
         sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        RECT other, covered;
        GetWindowRect(sibling, &other);
        MapWindowPoints(nullptr, control, reinterpret_cast<POINT *>(&other), 2);
        const RECT own{0, 0, picture.width, picture.height};
        if (sibling == control || !IsWindowVisible(sibling) || !IntersectRect(&covered, &own, &other))
            continue;
        for (int y = covered.top; y < covered.bottom; ++y)
            std::fill_n(picture.pixels.begin() + y * picture.width + covered.left, covered.right - covered.left, 0);
    }
    return picture;
}

// What one full paint of the control gives now, drawn off the screen.
Picture fullPaintOf(HWND control)
{
    return drawnFor(control, [control](HDC memory, const RECT &) {
        // WM_PRINTCLIENT with PRF_ERASEBKGND makes the control paint its whole client area,
        // background included, into the memory DC, off the screen.
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
    });
}

RECT thumbRectOf(HWND bar)
{
    RECT thumb{};
    SendMessageW(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    return thumb;
}

// The row through the middle of the thumb; the control knows its height and its top right.
int thumbRow(HWND bar)
{
    const RECT thumb = thumbRectOf(bar);
    // Example: a thumb from row 10 to row 30 gives row 20.
    return (thumb.top + thumb.bottom) / 2;
}

// The middle column between the thumb's left and right border in a skinned track bar's
// picture, or nothing when the picture has no thumb.
std::optional<int> thumbCentreIn(const Picture &picture, HWND bar, const SkinColours &skin)
{
    // The thumb's border may be plain, hot or focused, so any of the three marks it.
    const COLORREF borders[] = {skin.thumb.border, skin.thumb.hot.border, skin.thumb.focus.border};
    const int row = thumbRow(bar);
    int left = -1, right = -1;
    for (int x = 0; x < picture.width; ++x) {
        if (std::find(std::begin(borders), std::end(borders), picture.at(x, row)) != std::end(borders)) {
            // The first and the last border pixel on the row; their middle is the thumb's centre.
            // Example: borders at 100 and 110 give 105.
            left = left < 0 ? x : left;
            right = x;
        }
    }
    if (left < 0)
        return std::nullopt;
    return (left + right) / 2;
}

// The columns with a tick mark above the thumb.
std::vector<int> tickColumnsIn(const Picture &picture, HWND bar, const SkinColours &skin)
{
    std::vector<int> columns;
    // Only rows above the thumb are searched, so the thumb's own pixels cannot pass for ticks;
    // each column counts once.
    const int top = thumbRectOf(bar).top;
    for (int x = 0; x < picture.width; ++x) {
        for (int y = 0; y < top; ++y) {
            if (picture.at(x, y) == skin.tick) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

// Where a track bar's values put its thumb: measured in full paints at both ends of the
// range, and in between as far along as the value is along the range.
class ThumbPlaces
{
public:
    ThumbPlaces(TrackBar &bar, const SkinColours &skin)
        : m_bar(bar)
    {
        // Saves the position and restores it, so measuring leaves the bar where it was; the moves
        // to Min and Max may notify like any setPosition.
        const int position = bar.Position();
        bar.setPosition(bar.Min());
        // value_or(-1) turns a thumb not found into a failure of the REQUIRE below.
        m_first = thumbCentreIn(fullPaintOf(bar.handle()), bar.handle(), skin).value_or(-1);
        bar.setPosition(bar.Max());
        m_last = thumbCentreIn(fullPaintOf(bar.handle()), bar.handle(), skin).value_or(-1);
        bar.setPosition(position);
        // A bar where no thumb was found, or whose ends do not lie left to right, fails here.
        REQUIRE(m_first >= 0);
        REQUIRE(m_last > m_first);
    }

    double of(long long value) const
    {
        // Linear between the two measured ends. Example: thumb centres at 10 for 200 and 530 for
        // 1000 put 600 at 10 + 520 × 400 / 800 = 270.
        return m_first + double(m_last - m_first) * double(value - m_bar.Min()) / double(m_bar.Max() - m_bar.Min());
    }
    // The place a share of the way along.
    int along(double share) const { return m_first + static_cast<int>(std::lround((m_last - m_first) * share)); }
    // How many values one pixel spans.
    double valuesPerPixel() const { return double(m_bar.Max() - m_bar.Min()) / double(m_last - m_first); }

private:
    TrackBar &m_bar;
    int m_first = -1;
    int m_last = -1;
};

// Each tick column within a pixel of the place of its value, and no other tick column.
void checkTicks(const std::vector<int> &columns, const std::vector<long long> &values, const ThumbPlaces &places)
{
    std::string expected, found;
    // The counts must match before any column is judged; each column then lies within a pixel of
    // its value's place. The expected and found lists go with the check into its message.
    bool placed = columns.size() == values.size();
    for (std::size_t i = 0; i < values.size(); ++i) {
        expected += std::to_string(std::lround(places.of(values[i]))) + " ";
        placed = placed && std::abs(columns[i] - places.of(values[i])) <= 1.0;
    }
    for (const int column : columns)
        found += std::to_string(column) + " ";
    INFO("expected about ", expected);
    INFO("found ", found);
    CHECK(placed);
}

// The user with the left button on a control: pressed at a place, moved, let go.
void mouseAt(HWND control, UINT message, int x, int y)
{
    // MK_LBUTTON marks the button as held for a press or a move; a release carries no button.
    SendMessageW(control, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
}

} // namespace

TEST_CASE("the skinned speed bar has a tick at every 50 words per minute and its thumb at its speed")
{
    const Skinned skinned;
    Window window;
    TrackBar &bar = window.ui().tbSpeed;
    const ThumbPlaces places(bar, skinned.skin());
    std::vector<long long> every50;
    // 200, 250 and so on to 1000: 17 ticks.
    for (long long speed = 200; speed <= 1000; speed += 50)
        every50.push_back(speed);
    for (const int speed : {200, 320, 600, 960, 1000}) {
        CAPTURE(speed);
        // Set from code, then the settled screen picture is checked for all ticks and for the
        // thumb at its value.
        bar.setPosition(speed);
        const Picture picture = shownBy(*window.form, bar.handle());
        checkTicks(tickColumnsIn(picture, bar.handle(), skinned.skin()), every50, places);
        const std::optional<int> thumb = thumbCentreIn(picture, bar.handle(), skinned.skin());
        REQUIRE(thumb);
        CHECK(std::abs(*thumb - places.of(speed)) <= 1.0);
    }
}

TEST_CASE("the skinned speed bar's thumb follows the mouse, its speed in a tip under it")
{
    const Skinned skinned;
    Window window;
    TrackBar &bar = window.ui().tbSpeed;
    const ThumbPlaces places(bar, skinned.skin());
    const auto tip = reinterpret_cast<HWND>(SendMessageW(bar.handle(), TBM_GETTOOLTIPS, 0, 0));
    REQUIRE(tip != nullptr);
    // The tip has one tool; TTM_ENUMTOOLSW at index 0 fetches it, then its text is read into 80
    // characters.
    auto tipText = [tip] {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        REQUIRE(SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
        wchar_t text[80] = {};
        tool.lpszText = text;
        SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
        return narrow(fromWide(text, wcslen(text)));
    };

    const int row = thumbRow(bar.handle());
    const int from = std::lround(places.of(200)), to = std::lround(places.of(600));
    // The thumb is lit under the mouse and while it is dragged.
    SendMessageW(bar.handle(), WM_MOUSEMOVE, 0, MAKELPARAM(from, row));
    CHECK(bar.thumbHot());
    SendMessageW(bar.handle(), WM_MOUSELEAVE, 0, 0);
    CHECK_FALSE(bar.thumbHot());

    // A press on the thumb lights it and shows the tip; the move then drags it to 600's place.
    mouseAt(bar.handle(), WM_LBUTTONDOWN, from, row);
    CHECK(bar.thumbHot());
    CHECK(IsWindowVisible(tip));
    mouseAt(bar.handle(), WM_MOUSEMOVE, to, row);
    const int speed = bar.Position();
    // Pixel places are whole, so the value can miss 600 by up to what one pixel spans.
    CHECK(std::abs(speed - 600) <= places.valuesPerPixel());
    CHECK(window.text(ControlId::lWPM) == "Words per minute: " + std::to_string(speed));
    CHECK(tipText() == std::to_string(speed));
    RECT tipRect, barRect;
    GetWindowRect(tip, &tipRect);
    GetWindowRect(bar.handle(), &barRect);
    // The tip sits under the bar, centred within 2 pixels on the thumb.
    CHECK(tipRect.top >= barRect.bottom);
    CHECK(std::abs((tipRect.left + tipRect.right) / 2 - (barRect.left + to)) <= 2);
    const std::optional<int> thumb = thumbCentreIn(shownBy(*window.form, bar.handle()), bar.handle(), skinned.skin());
    REQUIRE(thumb);
    CHECK(std::abs(*thumb - to) <= 1);

    mouseAt(bar.handle(), WM_LBUTTONUP, to, row);
    CHECK_FALSE(bar.thumbHot());
    CHECK_FALSE(IsWindowVisible(tip));
    CHECK(bar.Position() == speed);
    // The release let go of the mouse capture the press took.
    CHECK(GetCapture() == nullptr);
}

TEST_CASE("on a 16 Mi text the skinned position bar draws, and takes the mouse, where its values put the thumb")
{
    const Skinned skinned;
    Window window;
    constexpr std::size_t Length = std::size_t{16} * 1024 * 1024;
    std::u16string text;
    text.reserve(Length);
    while (text.size() < Length)
        text += u"the reader follows each word, and a sentence ends; speed comes with practice\r\n";
    // The repeated sentence is cut to exactly 16 Mi code units.
    text.resize(Length);
    window.typeText(text);
    TrackBar &bar = window.ui().tbM;
    const HWND handle = bar.handle();
    REQUIRE(bar.Max() == 16'777'216);
    REQUIRE(bar.Frequency() == 1'677'722); // a tenth of the length, rounded
    const SkinColours &skin = skinned.skin();
    const ThumbPlaces places(bar, skin);
    // Where the thumb is drawn once pending paints are done, or -1 when it is not found.
    auto thumbShown = [&] { return thumbCentreIn(shownBy(*window.form, handle), handle, skin).value_or(-1); };
    // True when the screen shows what a full paint draws, pixel for pixel.
    auto shownAsPainted = [&] { return shownBy(*window.form, handle) == fullPaintOf(handle); };

    bar.setPosition(10'000'000);
    CHECK(std::abs(thumbShown() - places.of(10'000'000)) <= 1.0); // 59.6 % of the way
    CHECK(shownAsPainted());

    std::vector<long long> ticks;
    // Ticks at 1, 1 + 1,677,722 and so on below the maximum, 10 of them, then one at the maximum
    // itself: 11.
    for (long long value = 1; value < bar.Max(); value += bar.Frequency())
        ticks.push_back(value);
    ticks.push_back(bar.Max());
    checkTicks(tickColumnsIn(shownBy(*window.form, handle), handle, skin), ticks, places);

    // Dragged from where it is drawn to four fifths of the way.
    const int row = thumbRow(handle);
    // from is where the thumb is drawn, so the press lands on it and drags rather than paging.
    const int from = thumbShown(), to = places.along(0.8);
    mouseAt(handle, WM_LBUTTONDOWN, from, row);
    mouseAt(handle, WM_MOUSEMOVE, (from + to) / 2, row);
    CHECK(shownAsPainted());
    mouseAt(handle, WM_MOUSEMOVE, to, row);
    mouseAt(handle, WM_LBUTTONUP, to, row);
    const int dragged = bar.Position();
    // Four fifths of the way: 1 + 0.8 × 16,777,215 ≈ 13,421,773, within what one pixel spans.
    CHECK(std::abs(dragged - (1 + 0.8 * (bar.Max() - 1))) <= places.valuesPerPixel());
    CHECK(std::abs(thumbShown() - to) <= 1);
    CHECK(shownAsPainted());

    // A click on the track beside the thumb moves it a page towards the click.
    mouseAt(handle, WM_LBUTTONDOWN, places.along(0.3), row);
    mouseAt(handle, WM_LBUTTONUP, places.along(0.3), row);
    // A page is 100 here: the click left of the thumb moves it 100 down, the one right of it 100
    // back up.
    CHECK(bar.Position() == dragged - 100);
    mouseAt(handle, WM_LBUTTONDOWN, places.along(0.95), row);
    mouseAt(handle, WM_LBUTTONUP, places.along(0.95), row);
    CHECK(bar.Position() == dragged);
    CHECK(shownAsPainted());
}

TEST_CASE("after every move a skinned track bar shows what a full paint of it shows")
{
    const Skinned skinned;
    Window window;
    // Overlapping siblings are blanked in both pictures, so only the bar's own pixels are
    // compared.
    auto check = [&](TrackBar &bar) {
        CAPTURE(bar.Position());
        CHECK(uncovered(shownBy(*window.form, bar.handle()), bar.handle())
              == uncovered(fullPaintOf(bar.handle()), bar.handle()));
    };

    struct Row
    {
        const char *name;
        int textLength;
        int step;
    };
    // Over the 549-pixel bar: pixels a position, about one, and several positions a pixel.
    const Row rows[] = {
        {"a sentence, a code unit at a time, then Stop", 60, 1},
        {"an article", 540, 1},
        {"a book, by words", 6000, 6},
        {"jumps across the bar", 6000, 997},
    };
    // Positions from 1 + step up to the text's length or 100 steps, whichever is less: 2..60 one
    // by one, 2..100 of the 540, every 6th from 7 to 595, and jumps of 997 from 998 to 5983. Stop
    // then puts the bar back at 1.
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            window.typeText(std::u16string(static_cast<std::size_t>(row.textLength), u'x'));
            TrackBar &bar = window.ui().tbM;
            check(bar);
            for (int position = 1 + row.step; position <= std::min(row.textLength, 100 * row.step);
                 position += row.step) {
                bar.setPosition(position);
                check(bar);
            }
            window.click(ControlId::btnStop);
            REQUIRE(bar.Position() == 1);
            check(bar);
        }
    }
    SUBCASE("the speed bar dragged to the left and back")
    {
        TrackBar &bar = window.ui().tbSpeed;
        const ThumbPlaces places(bar, skinned.skin());
        bar.setPosition(1000);
        check(bar);
        const int row = thumbRow(bar.handle());
        int x = places.along(1.0);
        // The press lands on the thumb at the maximum's place, so the moves below drag it.
        mouseAt(bar.handle(), WM_LBUTTONDOWN, x, row);
        // Slowly, then as fast as a hand goes: a pixel, or farther than the thumb is wide.
        for (; x > places.along(0.8); --x) {
            mouseAt(bar.handle(), WM_MOUSEMOVE, x, row);
            check(bar);
        }
        // 11 pixels a move down to the minimum, then 13 a move back to half way.
        for (; x > places.along(0.0); x -= 11) {
            mouseAt(bar.handle(), WM_MOUSEMOVE, x, row);
            check(bar);
        }
        for (; x < places.along(0.5); x += 13) {
            mouseAt(bar.handle(), WM_MOUSEMOVE, x, row);
            check(bar);
        }
        mouseAt(bar.handle(), WM_LBUTTONUP, x, row);
        check(bar);
    }
    SUBCASE("the speed bar by its keys")
    {
        TrackBar &bar = window.ui().tbSpeed;
        SetFocus(bar.handle());
        // End, Left, Page Up twice, Home, Right, Page Down, End: each key's move is checked after
        // it.
        for (const UINT key : {VK_END, VK_LEFT, VK_PRIOR, VK_PRIOR, VK_HOME, VK_RIGHT, VK_NEXT, VK_END}) {
            pressKey(*window.form, bar.handle(), key);
            check(bar);
        }
    }
}

TEST_CASE("a change of dots per inch lays the window out anew from the 96-dpi layout")
{
    Window window;
    RECT suggested;
    GetWindowRect(window.form->handle(), &suggested);
    suggested.right = suggested.left + 900;
    suggested.bottom = suggested.top + 700;
    // A suggested frame larger than the layout needs: the window must take it as given.
    SendMessageW(window.form->handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    CHECK(window.form->dpi() == 144);
    const RECT position = clientRectOf(window[ControlId::tbM]);
    CHECK(position.left == 11); // 7 * 1.5, rounded
    // 123, 153 and 556 times 1.5, halves rounded up: 185, 230 and 834.
    CHECK(position.top == 185);
    CHECK(position.right == 834);
    CHECK(position.bottom == 230);
    const RECT open = clientRectOf(window[ControlId::btnOpen]);
    CHECK(open.left == 9);
    CHECK(open.right == 129);
    // 48 × 1.5 = 72; 11 × 1.5 = 16.5, rounded to 17; the speed thumb's 15 becomes 23.
    CHECK(fontOf(window[ControlId::lWord]).lfHeight == -72);
    CHECK(fontOf(window[ControlId::m1]).lfHeight == -17);
    CHECK(SendMessageW(window[ControlId::tbSpeed], TBM_GETTHUMBLENGTH, 0, 0) == 23);
    int width = 0, height = 0;
    ImageList_GetIconSize(glyphOf(window[ControlId::btnOpen]), &width, &height);
    // The 39-pixel glyphs drawn for 144 dpi.
    CHECK(width == 39);
    RECT frame;
    GetWindowRect(window.form->handle(), &frame);
    // The frame is the suggested 900 by 700.
    CHECK(frame.right - frame.left == 900);
    CHECK(frame.bottom - frame.top == 700);
}

TEST_CASE("the open dialog: the two filters, the text files first, the current directory kept")
{
    TemporaryFolder folder;
    const std::u16string file = folder.write(L"chosen.txt", "chosen");
    // The current directory before the dialog, cut to the length GetCurrentDirectoryW reports.
    std::wstring before(MAX_PATH, L'\0');
    before.resize(GetCurrentDirectoryW(MAX_PATH, before.data()));

    // Answers the dialog from a timer that runs inside its modal loop: reads the type list,
    // types the file's name and presses Open. Whatever is still open at the next tick (a
    // box saying the file was not found) is dismissed, so that the test fails, not hangs.
    struct Answer
    {
        std::wstring name;
        std::vector<std::u16string> filters;
        int selectedFilter = -1;
        bool readOnlyShown = true;
        bool answered = false;
        bool dismissed = false;
    };
    // Static, because the timer callback is a lambda without captures and so cannot reach a local.
    static Answer answer;
    answer = Answer{};
    answer.name = std::wstring(reinterpret_cast<const wchar_t *>(file.c_str()));
    // Every 100 ms on this thread, so also inside the dialog's modal loop.
    const UINT_PTR answering = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        std::vector<HWND> dialogs;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM found) -> BOOL {
                // Only visible dialog-class windows of this thread count.
                if (className(window) == u"#32770" && IsWindowVisible(window))
                    reinterpret_cast<std::vector<HWND> *>(found)->push_back(window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&dialogs));
        if (dialogs.empty())
            return;
        // Once answered, any dialog still visible is a second one: it is closed with OK when it
        // has no title and cancelled otherwise, and dismissed is set so the test fails.
        if (answer.answered) {
            answer.dismissed = true;
            for (const HWND dialog : dialogs)
                PostMessageW(dialog, WM_COMMAND, textOf(dialog).empty() ? IDOK : IDCANCEL, 0);
            return;
        }
        const HWND dialog = dialogs.front();
        const HWND types = GetDlgItem(dialog, 0x470); // the file type list
        const auto count = SendMessageW(types, CB_GETCOUNT, 0, 0);
        for (LRESULT index = 0; index < count; ++index) {
            // Each entry of the type list, read in order.
            std::wstring item(static_cast<std::size_t>(SendMessageW(types, CB_GETLBTEXTLEN, index, 0)), L'\0');
            SendMessageW(types, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(item.data()));
            answer.filters.push_back(fromWide(item.data(), item.size()));
        }
        // The filter selected when the dialog opened; 0 is the first.
        answer.selectedFilter = static_cast<int>(SendMessageW(types, CB_GETCURSEL, 0, 0));
        answer.readOnlyShown = IsWindowVisible(GetDlgItem(dialog, 0x410)) != FALSE;
        // The full path goes into the dialog, then OK is posted so the dialog takes it in its own
        // loop.
        SendMessageW(dialog, CDM_SETCONTROLTEXT, 0x47c, reinterpret_cast<LPARAM>(answer.name.c_str()));
        answer.answered = true;
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Window window;
    // Returns when the dialog closes after the posted OK.
    const std::optional<std::u16string> chosen = window.form->openDialog.Execute();
    KillTimer(nullptr, answering);
    CHECK(answer.filters == std::vector<std::u16string>{u"Pliki textowe (*.txt)", u"Wszystkie pliki (*.*)"});
    CHECK(answer.selectedFilter == 0);
    CHECK_FALSE(answer.readOnlyShown);
    CHECK_FALSE(answer.dismissed);
    REQUIRE(chosen);
    CHECK(_wcsicmp(reinterpret_cast<const wchar_t *>(chosen->c_str()), answer.name.c_str()) == 0);
    std::wstring after(MAX_PATH, L'\0');
    after.resize(GetCurrentDirectoryW(MAX_PATH, after.data()));
    // The dialog must leave the process's current directory as it was.
    CHECK(after == before);
}

TEST_CASE("a word too wide for the word display is shown whole, smaller, in the same face")
{
    struct Row
    {
        const char *name;
        std::u16string word;
        bool whole;
    };
    // whole is false only for the web address, which cannot fit in two lines even at the least
    // height and must end in the end mark.
    const Row rows[] = {
        {"a word that fits", u"reading", true},
        {"45 letters", u"Pneumonoultramicroscopicsilicovolcanoconiosis", true},
        {"45 capitals", u"PNEUMONOULTRAMICROSCOPICSILICOVOLCANOCONIOSIS", true},
        {"58 letters", u"Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch", true},
        {"58 capitals", u"LLANFAIRPWLLGWYNGYLLGOGERYCHWYRNDROBWLLLLANTYSILIOGOGOGOCH", true},
        {"63 letters", u"Rindfleischetikettierungs\u00fcberwachungsaufgaben\u00fcbertragungsgesetz", true},
        {"33 Japanese characters",
         u"\u543e\u8f29\u306f\u732b\u3067\u3042\u308b\u3002\u540d\u524d\u306f\u307e\u3060\u7121\u3044\u3002"
         u"\u3069\u3053\u3067\u751f\u308c\u305f\u304b\u3068\u3093\u3068\u898b\u5f53\u304c\u3064\u304b\u306c\u3002",
         true},
        {"a web address of 150 characters", u"https://example.org/" + std::u16string(120, u'x') + u"/index.html",
         false},
    };
    // Both looks, each at 96 and 144 dpi; the skin is dropped again after its pass.
    for (const bool skinned : {false, true}) {
        if (skinned)
            REQUIRE(TStyleManager::TrySetStyle(u"Smokey Quartz Kamri"));
        for (const UINT dpi : {96u, 144u}) {
            // A new window each pass, laid out at the dpi before any word is shown.
            Window window;
            if (dpi != 96)
                changeDpi(window, dpi);
            window.slide(ControlId::tbSpeed, 1000);
            const HWND label = window[ControlId::lWord];
            const Label &lWord = window.ui().lWord;
            // The layout font, to compare the shown font's face, character set and height with.
            const LOGFONTW layout = fontOf(label);
            RECT client;
            GetClientRect(label, &client);
            for (const Row &row : rows) {
                const std::string name = row.name;
                CAPTURE(name);
                CAPTURE(skinned);
                CAPTURE(dpi);
                // The row's word is the whole text, so Play shows it alone.
                window.typeText(row.word);
                window.click(ControlId::SpeedButton1);
                REQUIRE(narrow(textOf(label)) == narrow(row.word));

                LOGFONTW shown{};
                // The font the word is actually drawn in, which may be smaller than the layout's.
                GetObjectW(lWord.shownFont(), sizeof shown, &shown);
                CHECK(std::wstring(shown.lfFaceName) == layout.lfFaceName);
                CHECK(shown.lfCharSet == layout.lfCharSet);
                const auto layoutFont = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
                // A word that fits at the layout font keeps the layout height; only a wider one
                // may shrink.
                if (extentOf(label, layoutFont, row.word).cx <= client.right)
                    CHECK(shown.lfHeight == layout.lfHeight);
                // Never below the least height CaptionFit allows for the layout height.
                CHECK(-shown.lfHeight >= CaptionFit::leastHeight(-layout.lfHeight));
                const std::vector<std::u16string> lines = lWord.shownLines();
                REQUIRE(!lines.empty());
                CHECK(lines.size() <= 2);
                std::u16string joined;
                for (const std::u16string &line : lines) {
                    joined += line;
                    CHECK(extentOf(label, lWord.shownFont(), line).cx <= client.right);
                }
                if (row.whole)
                    CHECK(narrow(joined) == narrow(row.word));
                else
                    CHECK(joined.back() == CaptionFit::EndMark);
                // The lines, at the shown font's line height, fit in the label's height.
                CHECK(LONG(lines.size()) * extentOf(label, lWord.shownFont(), u"x").cy <= client.bottom);

                // On the screen no letter reaches the label's edge: nothing is cut off.
                const RECT ink = inkOf(pictureOf(label));
                // Ink was found, and it stays at least a pixel clear of every edge.
                CHECK(ink.right > ink.left);
                CHECK(ink.left >= 1);
                CHECK(ink.top >= 1);
                CHECK(ink.right <= client.right - 1);
                CHECK(ink.bottom <= client.bottom - 1);
            }
        }
        if (skinned)
            TStyleManager::useSystemStyle();
    }
}

TEST_CASE("the status bar shows the file name of a path too long for it, and keeps the whole text")
{
    const std::u16string folder = u"C:\\users\\reader\\a-rather-long-folder-for-the-reading-list\\"
                                  u"another-folder-of-the-same-kind\\and-a-third-to-make-it-wide\\";
    struct Row
    {
        const char *name;
        std::u16string text;
        std::u16string shownEnd;
    };
    const Row rows[] = {
        {"a short path", u"DokumentC:\\texts\\short.txt", u"DokumentC:\\texts\\short.txt"},
        {"a path wider than the bar", u"Dokument" + folder + u"chapter-one.txt", u"\u2026\\chapter-one.txt"},
        {"a line break in the name", u"DokumentC:\\texts\\line one\nline two.txt",
         u"DokumentC:\\texts\\line one\u00B6line two.txt"},
        {"CR LF in a long folder", u"Dokument" + folder + u"notes\r\n\\text.txt", u"\u2026\\text.txt"},
    };
    for (const bool skinned : {false, true}) {
        if (skinned)
            REQUIRE(TStyleManager::TrySetStyle(u"Smokey Quartz Kamri"));
        for (const UINT dpi : {96u, 144u}) {
            Window window;
            if (dpi != 96)
                changeDpi(window, dpi);
            StatusBar &sb1 = window.ui().sb1;
            const HWND bar = window[ControlId::sb1];
            for (const Row &row : rows) {
                const std::string name = row.name;
                CAPTURE(name);
                CAPTURE(skinned);
                CAPTURE(dpi);
                // Set directly, as the open command sets it.
                sb1.setSimpleText(row.text);
                CHECK(narrow(sb1.SimpleText()) == narrow(row.text));
                // Assistive tools read the control's own text, which is all of it.
                CHECK(LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, 0, 0)) == row.text.size());

                const std::u16string &shown = sb1.shownText();
                CHECK(shown.rfind(u"Dokument", 0) == 0);
                CHECK(shown.size() >= row.shownEnd.size());
                // Only the tail is compared, since how much of the folder fits depends on the font
                // and the dpi.
                CHECK(narrow(shown.substr(shown.size() - std::min(shown.size(), row.shownEnd.size())))
                      == narrow(row.shownEnd));
                // No line break reaches the bar's single line.
                CHECK(shown.find_first_of(u"\r\n") == std::u16string::npos);
                const RECT text = sb1.textRect();
                const auto font = reinterpret_cast<HFONT>(SendMessageW(bar, WM_GETFONT, 0, 0));
                CHECK(extentOf(bar, font, shown).cx <= text.right - text.left);

                const std::u16string marked = ElidedText::markLineBreaks(row.text);
                // The tip holds the text with its line breaks marked, and is empty when the bar
                // already shows all of it.
                CHECK(narrow(tooltipText(sb1.tooltip(), bar)) == narrow(shown == marked ? std::u16string() : marked));
            }
        }
        if (skinned)
            TStyleManager::useSystemStyle();
    }
}

TEST_CASE("every text is whole at 96, 120, 144 and 192 dots per inch")
{
    for (const UINT dpi : {96u, 120u, 144u, 192u}) {
        CAPTURE(dpi);
        Window window;
        if (dpi != 96)
            changeDpi(window, dpi);
        // The speed label at its widest.
        window.slide(ControlId::tbSpeed, 1000);
        for (const ControlId id : {ControlId::Label1, ControlId::lWPM}) {
            const HWND label = window[id];
            // The text each label holds; the speed label holds its widest at 1000.
            const std::u16string text = textOf(label);
            CAPTURE(narrow(text));
            RECT client;
            GetClientRect(label, &client);
            const SIZE size = extentOf(label, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)), text);
            CHECK(size.cx <= client.right);
            CHECK(size.cy <= client.bottom);
            // The text is where the label is, at the place the layout scaled gives it.
            const RECT rect = clientRectOf(label);
            // Label1 at 183 and the speed label at 359 in the 96-dpi layout, scaled, within a
            // pixel.
            CHECK(std::abs(rect.top - Dpi::scaled(id == ControlId::Label1 ? 183 : 359, dpi)) <= 1);
        }
        for (const ControlId id :
             {ControlId::btnOpen, ControlId::btnStop, ControlId::SpeedButton1, ControlId::SpeedButton2}) {
            const HWND button = window[id];
            const std::u16string caption = textOf(button);
            CAPTURE(narrow(caption));
            RECT client;
            GetClientRect(button, &client);
            const SIZE size
                = extentOf(button, reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)), caption);
            BUTTON_IMAGELIST glyph{};
            REQUIRE(SendMessageW(button, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&glyph)));
            int width = 0, height = 0;
            ImageList_GetIconSize(glyph.himl, &width, &height);
            // Glyph, a gap of 4 scaled pixels and the caption side by side fit the button's width;
            // the taller of glyph and caption fits its height.
            CHECK(width + Dpi::scaled(4, dpi) + size.cx <= client.right);
            CHECK(std::max<LONG>(height, size.cy) <= client.bottom);
        }
    }
}

TEST_CASE("the glyphs are drawn for each density, never stretched: 26, 33, 39 and 52 pixels")
{
    struct Row
    {
        UINT dpi;
        int size;
        int firstGlyph;
    };
    // 26 × 1.25 = 32.5, which becomes 33; 26 × 1.5 = 39; 26 × 2 = 52. Each density has its own
    // resource bitmaps, starting at its own first id.
    const Row rows[]
        = {{96, 26, IDB_GLYPH_0}, {120, 33, IDB_GLYPH_0_33}, {144, 39, IDB_GLYPH_0_39}, {192, 52, IDB_GLYPH_0_52}};
    // Each button shows one of the four glyphs.
    const std::pair<ControlId, int> buttons[] = {
        {ControlId::btnOpen, 0}, {ControlId::btnStop, 1}, {ControlId::SpeedButton2, 2}, {ControlId::SpeedButton1, 3}};
    for (const Row &row : rows) {
        CAPTURE(row.dpi);
        Window window;
        if (row.dpi != 96)
            changeDpi(window, row.dpi);
        for (const auto &[button, glyph] : buttons) {
            CAPTURE(glyph);
            const HIMAGELIST shown = glyphOf(window[button]);
            int width = 0, height = 0;
            ImageList_GetIconSize(shown, &width, &height);
            CHECK(width == row.size);
            CHECK(height == row.size);
            // The bitmap in the resources is drawn at the size itself, and the button shows it as it is.
            CHECK(pixelsOf(shown, 0) == pixelsOf(drawnGlyph(row.firstGlyph, glyph, row.size).get(), 0));
        }
    }
}
