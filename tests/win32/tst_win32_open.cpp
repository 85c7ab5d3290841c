// The Open command in the real window: files of every encoding and at each bound of the
// text box, NULs, the same file again, and the system's open dialog.
#include "Memo.h"
#include "WindowTestSupport.h"

#include <algorithm>
#include <cstring>
#include <iterator>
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

// `units` code units of words, on one line.
std::u16string paragraph(std::size_t units)
{
    static const std::u16string_view words[] = {u"and", u"the",  u"reader", u"follows", u"every", u"word", u"of",
                                                u"it",  u"unto", u"them",   u"which",   u"speed", u"comes"};
    std::u16string text;
    for (std::size_t i = 0; text.size() < units; ++i) {
        text += words[(i * 7) % std::size(words)];
        text += u' ';
    }
    text.resize(units);
    return text;
}

// `count` paragraphs of `length(i)` code units, CR LF between them.
template<typename Length>
std::u16string paragraphs(std::size_t count, Length length)
{
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += u"\r\n";
        text += paragraph(length(i));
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

// On bounds small enough for small files: 4096 code units in 64 lines of at most 256, or a
// layout that costs at most what a book of 60 lines of 60 letters costs.
TEST_CASE("Open takes a text at each bound of the text box, and refuses one beyond it")
{
    const std::string book = fileLines(60, 60);
    struct Row
    {
        const char *name;
        std::string bytes;
        bool fits;
        bool layoutBounded; // else the layout may cost anything
    };
    const Row rows[] = {
        {"as many code units as it holds", shortLines(4096), true, false},
        {"one code unit more", shortLines(4097), false, false},
        {"as many lines as it holds", fileLines(1, 64), true, false},
        {"one line more", fileLines(1, 65), false, false},
        {"a line as long as it holds", fileLines(256, 2), true, false},
        {"a line one code unit longer", fileLines(256, 1) + "\r\n" + fileLines(257, 1), false, false},
        {"a layout that costs as much as it may", book, true, true},
        {"a layout of one more line", book + "\r\n" + fileLines(60, 1), false, true},
    };
    TemporaryFolder folder;
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            Window window;
            Memo &m1 = window.ui().m1;
            TextCapacity small = m1.capacity();
            small.units = 4096;
            small.lines = 64;
            small.lineLength = 256;
            small.layout.most = row.layoutBounded ? small.layout.textCost(fromUtf8(book)) : LayoutCost::Unlimited;
            m1.setCapacity(small);
            window.chooser.answer = folder.write(L"bound.txt", row.bytes);
            window.click(ControlId::btnOpen);
            if (row.fits) {
                CHECK(window.reports.boxes.empty());
                CHECK(m1.Text() == fromUtf8(row.bytes));
            } else {
                CHECK(window.reports.texts() == std::vector<std::string>{"Text exceeds memo capacity."});
                CHECK(m1.textLength() == 0);
            }
        }
    }
}

// A licence saved from a word processor: 34 KB in paragraphs of up to 938 letters, a blank
// line between two.
TEST_CASE("Open takes a licence whose paragraphs are lines whole")
{
    std::string licence;
    for (std::size_t i = 0; i < 122; ++i) {
        std::string paragraph;
        while (paragraph.size() < (i % 9 == 0 ? 938 : 40 + i * 131 % 400))
            paragraph += "the licence grants you the freedom to read it, ";
        paragraph.resize(i % 9 == 0 ? 938 : 40 + i * 131 % 400);
        licence += paragraph + "\n\n";
    }
    TemporaryFolder folder;
    Window window;
    window.chooser.answer = folder.write(L"licence.txt", licence);
    window.click(ControlId::btnOpen);
    CHECK(window.reports.boxes.empty());
    std::string withCrLf;
    for (const char byte : licence)
        withCrLf += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
    CHECK(window.ui().m1.Text() == fromUtf8(withCrLf));

    // It plays.
    window.slide(ControlId::tbSpeed, 1000);
    WordWatcher watcher(window[ControlId::lWord]);
    watcher.after("licence", [&window] { window.click(ControlId::btnStop); });
    window.click(ControlId::SpeedButton1);
    CHECK(watcher.painted == std::vector<std::string>{"the", "licence"});
}

// What the text box takes is decided before the control lays anything out: these are only
// counted. A Bible in 31 102 verses of 20 to 535 letters (4.4 MB), a novel saved with a
// paragraph a line, a paragraph of ten thousand words; not a megabyte on one line, a run of
// letters without a space, or sixteen million code units of short lines.
TEST_CASE("the text box takes the texts people read, and refuses what its control lays out too slowly")
{
    Window window;
    const TextCapacity capacity = window.ui().m1.capacity();
    REQUIRE(capacity.layout.bounded());
    struct Row
    {
        const char *name;
        std::u16string text;
        bool fits;
    };
    const Row rows[] = {
        {"a Bible in verses",
         paragraphs(31'102, [](std::size_t i) { return i % 500 == 0 ? 535 : 40 + i * 7919 % 200; }), true},
        {"a novel of a megabyte, a paragraph a line", paragraphs(1'000, [](std::size_t) { return 1'000; }), true},
        {"a paragraph of ten thousand words", paragraph(std::size_t{64} * 1024), true},
        {"a megabyte on one line", paragraph(std::size_t{1} << 20), false},
        {"a run of letters without a space", std::u16string(std::size_t{64} * 1024, u'x'), false},
        {"sixteen million code units in lines of 70",
         paragraphs(std::size_t{16} * 1024 * 1024 / 72, [](std::size_t) { return 70; }), false},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            CHECK(row.text.size() <= std::size_t(capacity.units));
            CHECK(fits(row.text, insertionPoint(u"", 0, 0, capacity), capacity) == row.fits);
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
