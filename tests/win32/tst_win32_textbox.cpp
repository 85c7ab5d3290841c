// The text box as the user types and pastes and other programs edit it: where the keys go
// when the window opens, Tab and Enter, wrapping, the bounds of code units, lines and line
// length, what is refused and how, the change notifications, and the name assistive tools
// give it.
#include "WindowTestSupport.h"

#include <oleacc.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

void emptyClipboard()
{
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// Counts the text box's notifications of a change that reach the window.
class ChangeCounter
{
public:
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
        if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && reinterpret_cast<HWND>(lParam) == counter.m_memo)
            ++counter.count;
        return DefSubclassProc(window, message, wParam, lParam);
    }

    HWND m_form;
    HWND m_memo;
};

// `count` lines of `width` letters each, CR LF between them.
std::u16string linesOf(std::size_t width, std::size_t count)
{
    std::u16string text;
    text.reserve((width + 2) * count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += u"\r\n";
        text.append(width, u'x');
    }
    return text;
}

// Key presses as the keyboard makes them, into the system's input: they reach the control
// that has the focus. A character goes as itself, a virtual key (VK_END) as that key, and
// keys held (VK_CONTROL) go down before and up after.
struct Keys
{
    std::u16string characters;
    std::vector<WORD> virtualKeys;
    std::vector<WORD> held;
};

void press(const Keys &keys)
{
    std::vector<INPUT> inputs;
    auto add = [&](WORD virtualKey, WORD character, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        input.ki.wScan = character;
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    };
    for (const WORD key : keys.held)
        add(key, 0, 0);
    for (const WORD key : keys.virtualKeys) {
        add(key, 0, 0);
        add(key, 0, KEYEVENTF_KEYUP);
    }
    for (const WORD key : keys.held)
        add(key, 0, KEYEVENTF_KEYUP);
    for (const char16_t character : keys.characters) {
        add(0, character, KEYEVENTF_UNICODE);
        add(0, character, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP);
    }
    REQUIRE(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size());
}

// The system's input reaches the window in its own time: the loop handles it until the text
// box holds `text`, for five seconds at most.
bool pumpUntilText(Window &window, std::u16string_view text)
{
    for (int waited = 0; waited < 5000; waited += 10) {
        pump(*window.form);
        if (window.memoText() == text)
            return true;
        Sleep(10);
    }
    return false;
}

// The name that assistive tools get for a control, from the system's own accessible object.
std::u16string accessibleName(HWND control)
{
    IAccessible *accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void **>(&accessible))))
        return u"(no accessible object)";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT result = accessible->get_accName(self, &name);
    accessible->Release();
    std::u16string text = result == S_OK ? fromWide(name, SysStringLen(name)) : u"(no name)";
    SysFreeString(name);
    return text;
}

// What the text box told of what it refused, in place of the beep and the report.
struct Refusals : Refusal
{
    int beeps = 0;
    std::vector<std::u16string> reports;
    void beep() override { ++beeps; }
    void report(const Failure &failure) override { reports.push_back(failure.message()); }
};

} // namespace

// Straight after the start, as the program opens its window: what is typed or pasted goes
// into the text box, and no key moves the reading position.
TEST_CASE("keys pressed as soon as the window opens go into the text box")
{
    struct Row
    {
        const char *name;
        Keys keys;
        std::u16string clipboard;
        std::u16string text;
    };
    const Row rows[] = {
        {"letters", {u"abc", {}, {}}, u"", u"abc"},
        {"a paste", {u"", {'V'}, {VK_CONTROL}}, u"pasted words", u"pasted words"},
        {"End, then a letter", {u"x", {VK_END}, {}}, u"", u"x"},
        {"Right, then a letter", {u"x", {VK_RIGHT}, {}}, u"", u"x"},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            Window window;
            putOnClipboard(window.form->handle(), row.clipboard);
            press(row.keys);
            CHECK(pumpUntilText(window, row.text));
            CHECK(narrow(window.memoText()) == narrow(row.text));
            CHECK(window.position(ControlId::tbM) == 1);
            CHECK(GetFocus() == window[ControlId::m1]);
        }
    }
    emptyClipboard();
}

// The system names an edit control after the label just before it; the label must stay
// there, and the text typed must not become the name.
TEST_CASE("assistive tools name the text box by its label")
{
    REQUIRE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    {
        Window window;
        CHECK(narrow(accessibleName(window[ControlId::m1])) == "Load or paste your text here");
        window.typeText(u"some words");
        CHECK(narrow(accessibleName(window[ControlId::m1])) == "Load or paste your text here");
    }
    CoUninitialize();
}

TEST_CASE("Tab runs text box, speed slider, position slider; in the text box it is typed")
{
    Window window;
    SetFocus(window[ControlId::tbSpeed]);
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
    CHECK(window.ui().m1.textLength() == 0);
}

TEST_CASE("the text box wraps its lines at its width")
{
    Window window;
    std::u16string line;
    for (int i = 0; i < 60; ++i)
        line += u"wrapping ";
    window.typeText(line);
    CHECK(SendMessageW(window[ControlId::m1], EM_GETLINECOUNT, 0, 0) > 1);
    CHECK(window.memoText() == line); // wrapping adds no line breaks to the text
}

// On bounds small enough to reach by hand: 40 code units, 4 lines, 10 code units a line.
TEST_CASE("what is typed or pasted goes in whole or not at all: a key with the beep, a paste with the report")
{
    const TextCapacity small{40, 4, 10};
    constexpr DWORD AtEnd = ~DWORD{0};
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
        int beeps;
        int reports;
    };
    const Row rows[] = {
        {"a paste up to the code units", u"", 0, 0, full, u"", full, 0, 0},
        {"a paste past the code units", u"ab", 2, 2, full, u"", u"ab", 0, 1},
        {"a paste past the lines", u"", 0, 0, linesOf(1, 5), u"", u"", 0, 1},
        {"a paste past a line's length", u"ab", 1, 1, std::u16string(9, u'y'), u"", u"ab", 0, 1},
        {"a paste in place of a selection has the room of the selection", u"xxxxxxxxxx", 0, 2, u"12", u"",
         u"12xxxxxxxx", 0, 0},
        {"a paste whose line break leaves the line short goes in whole", u"xxxxxxxxxx", AtEnd, AtEnd, u"\r\nabc", u"",
         u"xxxxxxxxxx\r\nabc", 0, 0},
        {"a letter typed into a full line is refused; Enter and a letter after it go in", u"xxxxxxxxxx", AtEnd, AtEnd,
         u"", u"z\rz", u"xxxxxxxxxx\r\nz", 1, 0},
        {"Enter beyond the lines is refused", linesOf(1, 4), AtEnd, AtEnd, u"", u"\rz", linesOf(1, 4) + u"z", 1, 0},
        {"a letter beyond the code units is refused", full, AtEnd, AtEnd, u"", u"z", full, 1, 0},
        {"a letter in place of a selected one in a full text box goes in", full, 0, 1, u"", u"z", fullFromZ, 0, 0},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            Window window;
            Refusals refusals;
            const HWND text = window[ControlId::m1];
            window.ui().m1.setCapacity(small);
            window.ui().m1.setRefusal(&refusals);
            window.typeText(row.text);
            SetFocus(text);
            auto at = [&](DWORD position) { return position == AtEnd ? DWORD(row.text.size()) : position; };
            SendMessageW(text, EM_SETSEL, at(row.start), at(row.end));
            if (!row.pasted.empty()) {
                REQUIRE(putOnClipboard(window.form->handle(), row.pasted));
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
            if (!row.after.empty())
                CHECK(window.maximum(ControlId::tbM) == static_cast<int>(row.after.size()));
            CHECK(refusals.beeps == row.beeps);
            CHECK(refusals.reports.size() == std::size_t(row.reports));
            for (const std::u16string &report : refusals.reports)
                CHECK(narrow(report) == "Text exceeds memo capacity");
        }
    }
    emptyClipboard();
}

// Within the text box's own bounds: the article of some 16 KB in paragraphs of up to 1600
// letters that a reader pastes, and a line longer than a few hundred letters typed.
TEST_CASE("an article pasted and a long line typed go in whole")
{
    Window window;
    const HWND text = window[ControlId::m1];
    SetFocus(text);
    SUBCASE("an article pasted")
    {
        std::u16string article;
        for (std::size_t i = 0; article.size() < 16'000; ++i) {
            std::u16string paragraph;
            while (paragraph.size() < 100 + i * 397 % 1500)
                paragraph += u"each word of the article is read in turn, ";
            article += paragraph + u"\r\n\r\n";
        }
        REQUIRE(putOnClipboard(window.form->handle(), article));
        SendMessageW(text, WM_PASTE, 0, 0);
        CHECK(window.ui().m1.Text() == article);
        emptyClipboard();
    }
    SUBCASE("420 letters typed on one line")
    {
        typeCharacters(*window.form, text, std::u16string(420, u'a'));
        CHECK(window.ui().m1.Text() == std::u16string(420, u'a'));
    }
    CHECK(window.reports.boxes.empty());
}

// The refusal the user meets: the program's error report, and the text box as it was.
TEST_CASE("a paste that does not fit is reported through the error report, and the text stays")
{
    Window window;
    const HWND text = window[ControlId::m1];
    window.ui().m1.setCapacity({20});
    window.typeText(TwentyUnits);
    SetFocus(text);
    REQUIRE(putOnClipboard(window.form->handle(), u"x"));
    pressKey(*window.form, text, VK_INSERT, {VK_SHIFT});
    CHECK(window.reports.texts() == std::vector<std::string>{"Text exceeds memo capacity."});
    CHECK(window.ui().m1.Text() == TwentyUnits);
    emptyClipboard();
}

// An assistive tool edits the text from its own thread, as the system's accessibility does
// for it: the text box's value set anew, or text put in place of the selection.
TEST_CASE("another program's edit goes in whole and is told to the window, or is refused with the report")
{
    struct Row
    {
        const char *name;
        UINT message;
        std::u16string sent;
        std::u16string after;
        bool reported;
    };
    const Row rows[] = {
        {"the value set anew", WM_SETTEXT, u"one\ntwo", u"one\r\ntwo", false},
        {"the value set anew past the code units", WM_SETTEXT, std::u16string(21, u'v'), TwentyUnits, true},
        {"text in place of the selection", EM_REPLACESEL, u"new\r\n", u"new\r\n" + TwentyUnits.substr(5), false},
        {"text in place of the selection past the code units", EM_REPLACESEL, u"longer!", TwentyUnits, true},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            Window window;
            const HWND text = window[ControlId::m1];
            window.ui().m1.setCapacity({20});
            window.typeText(TwentyUnits);
            SendMessageW(text, EM_SETSEL, 0, 5); // "alpha"
            // The box waits until the tool has its answer: it is not shown inside the tool's
            // message.
            std::vector<std::string> reports;
            Application::instance().setBox([&](std::u16string_view, std::u16string_view report, ErrorReport::Button) {
                reports.push_back(narrow(report) + (InSendMessage() ? " (inside the message)" : ""));
            });
            OtherThread tool;
            tool.send({{text, row.message, TRUE, reinterpret_cast<LPARAM>(row.sent.c_str())}});
            REQUIRE_MESSAGE(OtherThread::waitUntilQueued(), "the message never reached the window's queue");
            pump(*window.form);
            REQUIRE(tool.join().size() == 1);
            CHECK(tool.join().front().answered);
            pump(*window.form);
            CHECK(window.ui().m1.Text() == row.after);
            CHECK(window.maximum(ControlId::tbM) == static_cast<int>(row.after.size()));
            CHECK(reports
                  == (row.reported ? std::vector<std::string>{"Text exceeds memo capacity."}
                                   : std::vector<std::string>{}));
        }
    }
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
            REQUIRE(putOnClipboard(window.form->handle(), u"one\ntwo\rthree\r\n"));
            SetFocus(text);
            if (row.shiftInsert)
                pressKey(*window.form, text, VK_INSERT, {VK_SHIFT});
            else
                SendMessageW(text, WM_PASTE, 0, 0);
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
    CHECK(window.ui().m1.Text().data() == before.data());
    typeCharacters(*window.form, window[ControlId::m1], u"!");
    CHECK(window.ui().m1.Text() == u"!first");
    CHECK(window.ui().m1.textLength() == 6);
}
