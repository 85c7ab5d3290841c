#pragma once

// What the window suites share: the program's start-up and its loop run by hand; the window
// shown on a settings key in memory and a scripted chooser, its error report recorded; a
// watcher of the words the word display paints; another program's thread that sends the
// window messages; keys, characters and the clipboard as the user gives them; temporary
// files; and pictures of controls.

#include "Application.h"
#include "Clipboard.h"
#include "Dpi.h"
#include "Label.h"
#include "MemorySettingsKey.h"
#include "ScriptedChooser.h"
#include "Strings.h"
#include "Unicode.h"
#include "fmMain.h"

#include <doctest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// alpha, two spaces, beta, CR LF, gamma, CR LF: 20 code units.
inline const std::u16string TwentyUnits = u"alpha  beta\r\ngamma\r\n";

inline std::string narrow(std::u16string_view text)
{
    return toUtf8(text);
}

inline std::u16string textOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)), L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()) + 1)));
    return fromWide(text.data(), text.size());
}

inline std::u16string className(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return fromWide(name, wcslen(name));
}

// Where the first test runs, the program's own start-up: the common controls and the title.
struct ProgramStart
{
    ProgramStart()
    {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        Application::setTitle(u"Zorvane");
    }
};

inline const ProgramStart programStart;

// Handles whatever the system queued for this thread, as the program's loop would.
inline void pump(TForm8 &form)
{
    form.messageLoop().processMessages();
}

// The program's own loop, until it is asked to end; a loop that would never end is ended,
// with an exit code no window posts, after a few seconds.
inline int runMainLoop(TForm8 &form)
{
    const UINT_PTR guard = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); });
    const int code = form.messageLoop().run();
    KillTimer(nullptr, guard);
    return code;
}

inline std::optional<WPARAM> takeQuit()
{
    MSG message;
    if (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return message.wParam;
    return std::nullopt;
}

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

    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        result.reserve(boxes.size());
        for (const Box &box : boxes)
            result.push_back(narrow(box.text));
        return result;
    }
};

// Records each word lWord paints, through WM_PAINT or on the beat, and does something once
// after a given word was painted (post a message: it then takes effect in the pump that
// follows the word's wait).
class WordWatcher
{
public:
    explicit WordWatcher(HWND label)
        : m_label(label)
    {
        SetWindowSubclass(label, &WordWatcher::procedure, Id, reinterpret_cast<DWORD_PTR>(this));
    }
    ~WordWatcher() { RemoveWindowSubclass(m_label, &WordWatcher::procedure, Id); }
    WordWatcher(const WordWatcher &) = delete;
    WordWatcher &operator=(const WordWatcher &) = delete;

    void after(const std::string &word, std::function<void()> action) { m_actions[word] = std::move(action); }

    std::vector<std::string> painted;

private:
    static constexpr UINT_PTR Id = 77;

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        if (message == WM_PAINT || message == LabelPainted)
            reinterpret_cast<WordWatcher *>(self)->record(narrow(textOf(window)));
        return result;
    }

    void record(const std::string &word)
    {
        if (!painted.empty() && painted.back() == word)
            return;
        painted.push_back(word);
        if (const auto action = m_actions.find(word); action != m_actions.end()) {
            const auto run = std::move(action->second);
            m_actions.erase(action);
            run();
        }
    }

    HWND m_label;
    std::map<std::string, std::function<void()>> m_actions;
};

// Another program's thread, as an assistive tool's or the system's at the end of a session:
// sends the window its messages one after the other, each waiting for its answer, and times
// them; `answered` runs on the sending thread as each answer comes.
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
    void send(std::vector<Message> messages, std::function<void(const Answer &)> answered = {})
    {
        m_thread = std::thread([this, messages = std::move(messages), answered = std::move(answered)] {
            for (const Message &message : messages) {
                Answer answer;
                const auto start = std::chrono::steady_clock::now();
                DWORD_PTR result = 0;
                // A window that never pumps again would keep the suite waiting forever.
                answer.answered = SendMessageTimeoutW(message.window, message.message, message.wParam, message.lParam,
                                                      SMTO_NORMAL, UINT(AnswerTimeout.count()), &result)
                    != 0;
                answer.took = std::chrono::steady_clock::now() - start;
                answer.result = static_cast<LRESULT>(result);
                if (answered)
                    answered(answer);
                m_answers.push_back(answer);
            }
        });
    }
    // Until the first message waits in this thread's queue: it then reaches the window in the
    // next pump. Asking the queue takes the message's news away, so a wait that wakes only
    // for new messages no longer wakes for it. False when none came while the sender waited.
    [[nodiscard]] static bool waitUntilQueued()
    {
        const auto deadline = std::chrono::steady_clock::now() + AnswerTimeout;
        while ((HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Sleep(1);
        }
        return true;
    }
    const std::vector<Answer> &join()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_answers;
    }

private:
    static constexpr std::chrono::milliseconds AnswerTimeout{20'000};

    std::thread m_thread;
    std::vector<Answer> m_answers;
};

// A shown window on a settings key in memory and a scripted chooser, made afresh for each
// test.
struct Window
{
    MemorySettingsKey key;
    ScriptedChooser chooser; // od1: Open asks it, never the system's dialog
    BoxRecorder reports;
    std::unique_ptr<TForm8> form;

    explicit Window(std::map<std::u16string, std::int32_t> stored = {}, bool show = true)
    {
        key.values = std::move(stored);
        form = std::make_unique<TForm8>(TForm8::StandIns{.settings = &key, .od1 = &chooser});
        if (show) {
            form->Show();
            pump(*form);
        }
    }
    ~Window()
    {
        form.reset();
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {}
    }
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    HWND operator[](ControlId id) const { return form->control(id); }
    TForm8::Controls &ui() const { return form->controls(); }

    void typeText(std::u16string_view text) { ui().m1.setText(text); }
    void click(ControlId button) { SendMessageW((*this)[button], BM_CLICK, 0, 0); }
    // The user moves a track bar: the control's new position, then its message to us.
    void slide(ControlId bar, int position)
    {
        SendMessageW((*this)[bar], TBM_SETPOS, TRUE, position);
        SendMessageW(form->handle(), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position),
                     reinterpret_cast<LPARAM>((*this)[bar]));
    }
    int position(ControlId bar) const { return static_cast<int>(SendMessageW((*this)[bar], TBM_GETPOS, 0, 0)); }
    int maximum(ControlId bar) const { return static_cast<int>(SendMessageW((*this)[bar], TBM_GETRANGEMAX, 0, 0)); }
    std::string text(ControlId id) const { return narrow(textOf((*this)[id])); }
    std::u16string memoText() const { return textOf((*this)[ControlId::m1]); }
};

inline RECT clientRectOf(HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

inline LOGFONTW fontOf(HWND control)
{
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

// Keys as the keyboard gives them: a key down, turned into its character by the loop.
inline void pressKey(TForm8 &form, HWND target, UINT key, std::initializer_list<UINT> held = {})
{
    BYTE state[256] = {};
    GetKeyboardState(state);
    for (const UINT modifier : held)
        state[modifier] = 0x80;
    SetKeyboardState(state);
    const UINT scanCode = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    PostMessageW(target, WM_KEYDOWN, key, 1 | (scanCode << 16));
    PostMessageW(target, WM_KEYUP, key, 1 | (scanCode << 16) | (3u << 30));
    pump(form);
    for (const UINT modifier : held)
        state[modifier] = 0;
    SetKeyboardState(state);
}

inline void typeCharacters(TForm8 &form, HWND target, std::u16string_view characters)
{
    for (const char16_t character : characters)
        PostMessageW(target, WM_CHAR, character, 1);
    pump(form);
}

// Lines of 98 letters (the last may have 99), CR LF between them, `units` code units in
// all: a text within the text box's bounds of lines and line length.
inline std::string shortLines(std::size_t units, char letter = 'x')
{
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

// A temporary folder for files of a test, removed with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        wchar_t base[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, base);
        m_path = std::wstring(base) + L"zorvane-window-" + std::to_wstring(GetCurrentProcessId()) + L"-"
            + std::to_wstring(++s_count);
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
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
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        REQUIRE(file != INVALID_HANDLE_VALUE);
        DWORD written = 0;
        const bool ok
            = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        REQUIRE(ok);
        m_files.push_back(path);
        return fromWide(path.data(), path.size());
    }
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

// A control's client area, colour by colour, row after row.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;

    COLORREF at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    bool operator==(const Picture &) const = default;
};

// What `draw` puts into a bitmap of the control's client size.
inline Picture drawnFor(HWND control, const std::function<void(HDC, const RECT &)> &draw)
{
    RECT client;
    GetClientRect(control, &client);
    Picture picture{client.right, client.bottom, {}};
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, picture.width, picture.height);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    draw(memory, client);
    SelectObject(memory, previous);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> bits(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(picture.height), bits.data(), &info, DIB_RGB_COLORS);
    for (const DWORD bit : bits)
        picture.pixels.push_back(RGB((bit >> 16) & 0xff, (bit >> 8) & 0xff, bit & 0xff));
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

// What the control shows on the screen now.
inline Picture screenOf(HWND control)
{
    return drawnFor(control, [control](HDC memory, const RECT &client) {
        const HDC context = GetDC(control);
        BitBlt(memory, 0, 0, client.right, client.bottom, context, 0, 0, SRCCOPY);
        ReleaseDC(control, context);
    });
}

// The window laid out anew at `dpi`, as when it moves to a monitor of that density, which
// suggests a frame as much larger, in the screen's top left corner.
inline void changeDpi(Window &window, UINT dpi)
{
    const HWND form = window.form->handle();
    RECT frame{0, 0, Dpi::scaled(TForm8::ClientWidth, dpi), Dpi::scaled(TForm8::ClientHeight, dpi)};
    Dpi::adjustWindowRect(frame, static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE)),
                          static_cast<DWORD>(GetWindowLongPtrW(form, GWL_EXSTYLE)), dpi);
    OffsetRect(&frame, -frame.left, -frame.top);
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
    pump(*window.form);
    RECT client;
    GetClientRect(form, &client);
    REQUIRE(client.right == Dpi::scaled(TForm8::ClientWidth, dpi));
}
