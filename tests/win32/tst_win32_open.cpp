// The Open command in the real window: files of every encoding and at each bound of the
// text box, NULs, the same file again, and the system's open dialog.
#include "Memo.h"
#include "WindowTestSupport.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// `count` lines of `width` letters each, CR LF between them, as a file has them.
std::string fileLines(std::size_t width, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += "\r\n";
        text.append(width, 'x');
    }
    return text;
}

} // namespace

TEST_CASE("Open loads files of every encoding and names the file in the status bar")
{
    TemporaryFolder folder;
    struct Row
    {
        const char *name;
        std::string bytes;
        std::u16string text;
    };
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
            window.chooser.answer = folder.write(L"text.txt", row.bytes);
            window.click(ControlId::btnOpen);
            CHECK(window.chooser.asked == 1);
            CHECK(window.memoText() == row.text);
            if (!row.text.empty())
                CHECK(window.maximum(ControlId::tbM) == static_cast<int>(row.text.size()));
            CHECK(narrow(window.ui().sb1.SimpleText()) == "Dokument" + narrow(*window.chooser.answer));
            CHECK(window.reports.boxes.empty());
        }
    }
}

TEST_CASE("Open takes a text at each bound of the text box, and refuses one beyond it")
{
    struct Row
    {
        const char *name;
        std::string bytes;
        bool fits;
    };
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
            window.chooser.answer = folder.write(L"bound.txt", row.bytes);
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
    if (GetACP() != 1252)
        return; // the byte below is only known in windows-1252
    TemporaryFolder folder;
    Window window;
    window.chooser.answer = folder.write(L"ansi.txt", "caf\xE9 \x80");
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
            window.chooser.answer = folder.write(L"zeros.txt", row.bytes);
            window.click(ControlId::btnOpen);
            CHECK(window.reports.boxes.empty());
            std::u16string shown = row.text;
            std::replace(shown.begin(), shown.end(), u'\0', u'\u2400');
            CHECK(window.memoText() == shown);
            CHECK(window.ui().m1.Text() == row.text);
            CHECK(window.ui().m1.textLength() == row.text.size());
            CHECK(window.maximum(ControlId::tbM) == static_cast<int>(row.text.size()));

            // The same file again is the same text.
            SendMessageW(window[ControlId::tbM], TBM_SETRANGEMAX, TRUE, 900);
            window.click(ControlId::btnOpen);
            CHECK(window.maximum(ControlId::tbM) == 900);

            window.slide(ControlId::tbSpeed, 1000);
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
    window.chooser.answer = folder.write(L"same.txt", "alpha beta gamma delta");
    window.click(ControlId::btnOpen);
    window.ui().tbM.setPosition(7);
    SendMessageW(window[ControlId::tbM], TBM_SETRANGEMAX, TRUE, 900); // would come back at a text change
    window.click(ControlId::btnOpen);
    CHECK(window.maximum(ControlId::tbM) == 900);
    CHECK(window.position(ControlId::tbM) == 7);

    window.chooser.answer.reset();
    window.click(ControlId::btnOpen);
    CHECK(window.memoText() == u"alpha beta gamma delta");
    CHECK(narrow(window.ui().sb1.SimpleText()) == "Dokument" + narrow(folder.path(L"same.txt")));
}

TEST_CASE("the open dialog: the two filters, the text files first, the current directory kept")
{
    TemporaryFolder folder;
    const std::u16string file = folder.write(L"chosen.txt", "chosen");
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
    static Answer answer;
    answer = Answer{};
    answer.name = std::wstring(reinterpret_cast<const wchar_t *>(file.c_str()));
    const UINT_PTR answering = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        std::vector<HWND> dialogs;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM found) -> BOOL {
                if (className(window) == u"#32770" && IsWindowVisible(window))
                    reinterpret_cast<std::vector<HWND> *>(found)->push_back(window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&dialogs));
        if (dialogs.empty())
            return;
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
            std::wstring item(static_cast<std::size_t>(SendMessageW(types, CB_GETLBTEXTLEN, index, 0)), L'\0');
            SendMessageW(types, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(item.data()));
            answer.filters.push_back(fromWide(item.data(), item.size()));
        }
        answer.selectedFilter = static_cast<int>(SendMessageW(types, CB_GETCURSEL, 0, 0));
        answer.readOnlyShown = IsWindowVisible(GetDlgItem(dialog, 0x410)) != FALSE;
        SendMessageW(dialog, CDM_SETCONTROLTEXT, 0x47c, reinterpret_cast<LPARAM>(answer.name.c_str()));
        answer.answered = true;
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Window window;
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
    CHECK(after == before);
}
