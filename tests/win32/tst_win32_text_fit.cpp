// Texts that must fit: a word too wide for the word display, a word in a script its face
// lacks, a path too long for the status bar, and every label and caption at each density.
#include "CaptionFit.h"
#include "Dpi.h"
#include "ElidedText.h"
#include "Label.h"
#include "StatusBar.h"
#include "StyleManager.h"
#include "WindowTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

Picture pictureOf(HWND control)
{
    // The control is repainted synchronously, so the capture shows its current state rather than
    // an older one.
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return screenOf(control);
}

// Where the word's ink lies: pixels far bluer than they are red, as the navy word and its
// smoothed edges are on the display's grey or pale ground. Empty when there is none.
RECT inkOf(const Picture &picture)
{
    // The rectangle starts inverted, with left at the width and right at 0, so if no pixel counts
    // as ink it stays empty and right is not greater than left.
    RECT ink{picture.width, picture.height, 0, 0};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF pixel = picture.at(x, y);
            // The navy word, 0x000080, gives 128 − 0 = 128, which is ink. The skin's grey 0xe0dfdc
            // gives 0xdc − 0xe0, a negative number, which is not.
            if (int(GetBValue(pixel)) - int(GetRValue(pixel)) > 40)
                ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                       std::max<LONG>(ink.bottom, y + 1)};
        }
    }
    return ink;
}

SIZE extentOf(HWND window, HFONT font, std::u16string_view text)
{
    const HDC context = GetDC(window);
    // The previous object is kept so it can be selected back into the shared window context before
    // the context is released.
    const HGDIOBJ previous = SelectObject(context, font);
    SIZE size{};
    GetTextExtentPoint32W(context, reinterpret_cast<const wchar_t *>(text.data()), static_cast<int>(text.size()),
                          &size);
    SelectObject(context, previous);
    ReleaseDC(window, context);
    return size;
}

std::u16string tooltipText(HWND tooltip, HWND tool)
{
    // The buffer is zero-filled, so whatever TTM_GETTEXTW writes is terminated, and the text is
    // read up to its first terminator.
    std::vector<wchar_t> buffer(4096, L'\0');
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    // The tool is found by its parent window and by its own handle as the id, so the lookup
    // matches only a tool registered that way.
    info.hwnd = GetParent(tool);
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = buffer.data();
    SendMessageW(tooltip, TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&info));
    return fromWide(buffer.data(), wcslen(buffer.data()));
}

// Runs `check` on a new window in each look, the system's and the skinned, at 96 and at 144
// dots per inch.
void inEachLookAndDensity(const std::function<void(Window &, bool skinned, UINT dpi)> &check)
{
    for (const bool skinned : {false, true}) {
        if (skinned)
            REQUIRE(TStyleManager::TrySetStyle(u"Smokey Quartz Kamri"));
        for (const UINT dpi : {96u, 144u}) {
            Window window;
            // Only 144 dpi needs a change, since a new window starts at 96.
            if (dpi != 96)
                changeDpi(window, dpi);
            check(window, skinned, dpi);
        }
        if (skinned)
            TStyleManager::useSystemStyle();
    }
}

} // namespace

TEST_CASE("a word too wide for the word display is shown whole, smaller, in the same face")
{
    struct Row
    {
        const char *name;
        std::u16string word;
        bool whole;
    };
    // Every row but the web address is expected to be shown whole. The address is expected to end
    // with CaptionFit's end mark, since it is too long to fit even when shrunk.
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
    inEachLookAndDensity([&](Window &window, bool skinned, UINT dpi) {
        window.slide(ControlId::tbSpeed, 1000);
        const HWND label = window[ControlId::lWord];
        const Label &lWord = window.ui().lWord;
        // The label's own font is the layout size that the shown font is compared against.
        const LOGFONTW layout = fontOf(label);
        RECT client;
        GetClientRect(label, &client);
        for (const Row &row : rows) {
            const std::string name = row.name;
            CAPTURE(name);
            CAPTURE(skinned);
            CAPTURE(dpi);
            window.typeText(row.word);
            window.click(ControlId::SpeedButton1);
            // The label keeps the whole word as its text, however the display shrinks or splits
            // it.
            REQUIRE(narrow(textOf(label)) == narrow(row.word));

            LOGFONTW shown{};
            GetObjectW(lWord.shownFont(), sizeof shown, &shown);
            CHECK(std::wstring(shown.lfFaceName) == layout.lfFaceName);
            CHECK(shown.lfCharSet == layout.lfCharSet);
            // Measured as the word display draws them, in the fonts it falls back on.
            if (lWord.textWidth(row.word, -layout.lfHeight) <= client.right)
                CHECK(shown.lfHeight == layout.lfHeight);
            // However much the word shrinks, its height stays at or above the floor
            // CaptionFit::leastHeight sets for the layout size.
            CHECK(-shown.lfHeight >= CaptionFit::leastHeight(-layout.lfHeight));
            const std::vector<std::u16string> lines = lWord.shownLines();
            REQUIRE(!lines.empty());
            // A word may be split, but over no more than two lines, each within the label's width,
            // and their heights together fit its height.
            CHECK(lines.size() <= 2);
            std::u16string joined;
            int height = 0;
            for (const std::u16string &line : lines) {
                joined += line;
                CHECK(lWord.textWidth(line, -shown.lfHeight) <= client.right);
                height += lWord.lineHeight(line, -shown.lfHeight);
            }
            if (row.whole)
                CHECK(narrow(joined) == narrow(row.word));
            else
                CHECK(joined.back() == CaptionFit::EndMark);
            CHECK(height <= client.bottom);

            // On the screen no letter reaches the label's edge: nothing is cut off.
            const RECT ink = inkOf(pictureOf(label));
            CHECK(ink.right > ink.left);
            CHECK(ink.left >= 1);
            CHECK(ink.top >= 1);
            CHECK(ink.right <= client.right - 1);
            CHECK(ink.bottom <= client.bottom - 1);
        }
    });
}

// A face without Japanese shows every character it lacks as the same empty box; drawn from
// a font that has them, two characters are two pictures. The Windows suites' Wine prefix
// falls back on the IPA fonts (scripts/wine-run.sh).
TEST_CASE("the word display draws a character its face lacks from a font that has it")
{
    inEachLookAndDensity([&](Window &window, bool skinned, UINT dpi) {
        CAPTURE(skinned);
        CAPTURE(dpi);
        const HWND label = window[ControlId::lWord];
        std::vector<Picture> pictures;
        // The list holds two different ideographs and a hiragana word. If every missing glyph fell
        // back to the same box, the pictures would match.
        for (const std::u16string_view word : {u"\u732b", u"\u72ac", u"\u306f\u3084\u3044"}) {
            CaptionFit::show(window.ui().lWord, word);
            pictures.push_back(pictureOf(label));
            const RECT ink = inkOf(pictures.back());
            CHECK(ink.right > ink.left);
            CHECK(ink.left >= 1);
            CHECK(ink.right <= pictures.back().width - 1);
        }
        CHECK_MESSAGE(!(pictures[0] == pictures[1]), "two ideographs drawn as the same box: no font fell back");
        // The hiragana word must also look different from the ideograph.
        CHECK(!(pictures[1] == pictures[2]));
    });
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
    // shownEnd is the text the shown string must end with. A long path keeps only its file name
    // after "…", and a line break shows as "¶".
    const Row rows[] = {
        {"a short path", u"DokumentC:\\texts\\short.txt", u"DokumentC:\\texts\\short.txt"},
        {"a path wider than the bar", u"Dokument" + folder + u"chapter-one.txt", u"\u2026\\chapter-one.txt"},
        {"a line break in the name", u"DokumentC:\\texts\\line one\nline two.txt",
         u"DokumentC:\\texts\\line one\u00B6line two.txt"},
        {"CR LF in a long folder", u"Dokument" + folder + u"notes\r\n\\text.txt", u"\u2026\\text.txt"},
    };
    inEachLookAndDensity([&](Window &window, bool skinned, UINT dpi) {
        StatusBar &sb1 = window.ui().sb1;
        const HWND bar = window[ControlId::sb1];
        for (const Row &row : rows) {
            const std::string name = row.name;
            CAPTURE(name);
            CAPTURE(skinned);
            CAPTURE(dpi);
            sb1.setSimpleText(row.text);
            CHECK(narrow(sb1.SimpleText()) == narrow(row.text));
            // Assistive tools read the control's own text, which is all of it.
            CHECK(LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, 0, 0)) == row.text.size());

            const std::u16string &shown = sb1.shownText();
            // The part before the path, "Dokument", is always kept at the start.
            CHECK(shown.rfind(u"Dokument", 0) == 0);
            CHECK(shown.size() >= row.shownEnd.size());
            CHECK(narrow(shown.substr(shown.size() - std::min(shown.size(), row.shownEnd.size())))
                  == narrow(row.shownEnd));
            // CR and LF are never shown, since the bar draws a single line.
            CHECK(shown.find_first_of(u"\r\n") == std::u16string::npos);
            const RECT text = sb1.textRect();
            const auto font = reinterpret_cast<HFONT>(SendMessageW(bar, WM_GETFONT, 0, 0));
            // The shown text, in the bar's own font, fits inside the text rectangle.
            CHECK(extentOf(bar, font, shown).cx <= text.right - text.left);

            const std::u16string marked = ElidedText::markLineBreaks(row.text);
            // The tooltip carries the full text with its line breaks marked only when the bar had
            // to shorten it. When the shown text is the whole marked text, the tooltip is empty.
            CHECK(narrow(tooltipText(sb1.tooltip(), bar)) == narrow(shown == marked ? std::u16string() : marked));
        }
    });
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
            const std::u16string text = textOf(label);
            CAPTURE(narrow(text));
            RECT client;
            GetClientRect(label, &client);
            // The label's text is measured in the font the label reports, which is the font it
            // draws in at this density.
            const SIZE size = extentOf(label, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)), text);
            CHECK(size.cx <= client.right);
            CHECK(size.cy <= client.bottom);
            // The text is where the label is, at the place the layout scaled gives it.
            const RECT rect = clientRectOf(label);
            // The top is compared with the 96-dpi layout position scaled to this density, within 1
            // pixel of rounding. For example, 183 at 144 dpi is 274.5.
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
            // Every one of these buttons must carry a glyph image list, because its width is part
            // of the fit below.
            REQUIRE(SendMessageW(button, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&glyph)));
            int width = 0, height = 0;
            ImageList_GetIconSize(glyph.himl, &width, &height);
            // The glyph, a gap of 4 scaled pixels and the caption together must fit within the
            // button's width.
            CHECK(width + Dpi::scaled(4, dpi) + size.cx <= client.right);
            CHECK(std::max<LONG>(height, size.cy) <= client.bottom);
        }
    }
}
