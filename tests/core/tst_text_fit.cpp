// Fitting texts into the controls that show them: a word too wide for the word display set
// smaller or on two lines, a path too wide for the status bar with its middle left out,
// and where such texts may be cut.
#include "CaptionFit.h"
#include "CoreTest.h"
#include "ElidedText.h"
#include "FakeControls.h"
#include "TextBoundaries.h"

#include <string>
#include <vector>

using Texts = std::vector<std::u16string>;

namespace {

std::u16string repeated(std::u16string_view unit, int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

std::u16string joined(const Texts &lines)
{
    std::u16string text;
    for (const std::u16string &line : lines)
        text += line;
    return text;
}

// lWord's size (550 x 59) and face (48 pixels) in FakeLabel's metrics, at 96 dots per inch.
struct WordDisplay
{
    FakeMessageLoop loop;
    FakeLabel label{loop, u""};

    std::optional<FittedCaption> fit(std::u16string_view word) const { return CaptionFit::fit(word, label); }
};

const std::u16string Pneumono = u"Pneumonoultramicroscopicsilicovolcanoconiosis";
const std::u16string Llanfair = u"Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch";
// 33 characters, the full stops among them, and no space.
const std::u16string Wagahai = u"吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。";

} // namespace

TEST_SUITE("CaptionFit: a word too wide for the word display")
{
    // In FakeLabel's face a word of w half-widths is w * h / 2 pixels wide at height h, so
    // it fits the 550 pixels while w * h <= 1101, and set smaller, the 546 inside the margins
    // while w * h <= 1093; two lines of ceil(1.15 h) pixels fit the 59 pixels up to h = 25.
    TEST_CASE_FIXTURE(WordDisplay, "a word that fits keeps the layout's face, and is measured once")
    {
        for (const std::u16string &word : {std::u16string(u"alpha"), repeated(u"x", 22), std::u16string()}) {
            CAPTURE(word);
            label.measures = 0;
            CHECK_FALSE(fit(word));
            CHECK(label.measures <= 1);
        }
    }

    TEST_CASE_FIXTURE(WordDisplay, "the height and the lines a long word is set in")
    {
        struct Row
        {
            const char *name;
            std::u16string word;
            int height;
            Texts lines;
        };
        const Row rows[] = {
            {"one letter too many for 48 pixels", repeated(u"x", 23), 47, {repeated(u"x", 23)}},
            {"45 letters, two of them wide: 47 half-widths", Pneumono, 23, {Pneumono}},
            {"54 letters: one line at the least height", repeated(u"x", 54), 20, {repeated(u"x", 54)}},
            {"55 letters: two lines of 27 and 28", repeated(u"x", 55), 25, {repeated(u"x", 27), repeated(u"x", 28)}},
            {"56 letters: two lines of 28", repeated(u"x", 56), 25, {repeated(u"x", 28), repeated(u"x", 28)}},
            {"58 letters: two lines of 29", Llanfair, 25, {Llanfair.substr(0, 29), Llanfair.substr(29)}},
            {"60 capitals", repeated(u"ABCDE", 12), 25, {repeated(u"ABCDE", 6), repeated(u"ABCDE", 6)}},
            {"lines of equal width, not of equal length: 20 wide letters, 40 narrow",
             repeated(u"m", 20) + repeated(u"i", 40),
             25,
             {repeated(u"m", 20), repeated(u"i", 40)}},
            {"a sentence of 33 wide characters", Wagahai, 25, {Wagahai.substr(0, 16), Wagahai.substr(16)}},
            // Two lines of 60 would need 18 pixels: 54 letters, then 52 and the end mark.
            {"120 letters: cut at the least height",
             repeated(u"x", 120),
             20,
             {repeated(u"x", 54), repeated(u"x", 52) + CaptionFit::EndMark}},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                const std::optional<FittedCaption> fitted = fit(row.word);
                REQUIRE(fitted);
                CHECK(fitted->characterHeight == row.height);
                CHECK(fitted->lines == row.lines);
            }
        }
    }

    TEST_CASE_FIXTURE(WordDisplay, "every word of up to 60 letters shows whole, at least 20 pixels high")
    {
        for (int length = 1; length <= 60; ++length) {
            for (const std::u16string_view letter : {u"x", u"E", u"\u00e9", u"\U0001D49C"}) {
                const std::u16string word = repeated(letter, length);
                CAPTURE(word);
                const std::optional<FittedCaption> fitted = fit(word);
                if (!fitted)
                    continue;
                CHECK(fitted->characterHeight >= 20);
                CHECK(joined(fitted->lines) == word);
                for (const std::u16string &line : fitted->lines)
                    CHECK(label.textWidth(line, fitted->characterHeight) <= 546);
                CHECK(int(fitted->lines.size()) * label.lineHeight(word, fitted->characterHeight) <= 59);
            }
        }
    }

    TEST_CASE_FIXTURE(WordDisplay, "lines are never cut inside a character")
    {
        const std::u16string words[] = {
            u"a" + repeated(u"\U0001F600", 58),    // surrogate pairs, the middle inside one
            repeated(u"e\u0301", 29),              // combining acute accents
            repeated(u"\U0001F44D\U0001F3FD", 30), // thumbs up with a skin tone
            repeated(u"\u304b\u3099", 20),         // kana with a combining voiced mark
            repeated(u"\U0001F600", 130),          // cut with the end mark
        };
        for (const std::u16string &word : words) {
            CAPTURE(word);
            const std::optional<FittedCaption> fitted = fit(word);
            REQUIRE(fitted);
            REQUIRE(fitted->lines.size() == 2);
            std::u16string first = fitted->lines[0], second = fitted->lines[1];
            if (second.back() == CaptionFit::EndMark)
                second.pop_back();
            CHECK(TextBoundaries::isBoundary(word, first.size()));
            CHECK(TextBoundaries::isBoundary(word, first.size() + second.size()));
            CHECK(word.compare(0, first.size() + second.size(), first + second) == 0);
        }
    }

    TEST_CASE_FIXTURE(WordDisplay, "at 144 dots per inch the same rules, in proportion")
    {
        label.roomSize = {825, 88};
        label.layoutHeight = 72;
        CHECK(CaptionFit::leastHeight(72) == 30);
        CHECK(CaptionFit::margin(72) == 3);
        CHECK_FALSE(fit(repeated(u"x", 22)));
        // One line of 56 would need 29 pixels in the 819 inside the margins, under the least
        // 30; two of 28 fit the height up to 38.
        const std::optional<FittedCaption> fitted = fit(repeated(u"x", 56));
        REQUIRE(fitted);
        CHECK(fitted->characterHeight == 38);
        CHECK(fitted->lines == Texts{repeated(u"x", 28), repeated(u"x", 28)});
    }

    TEST_CASE_FIXTURE(WordDisplay, "show sets the layout's caption or the fitted one")
    {
        CaptionFit::show(label, repeated(u"x", 56));
        CHECK(label.caption == repeated(u"x", 56));
        REQUIRE(label.fitted);
        CHECK(label.fitted->characterHeight == 25);
        CaptionFit::show(label, u"beta");
        CHECK(label.caption == u"beta");
        CHECK_FALSE(label.fitted);
    }
}

TEST_SUITE("TextBoundaries: where a shown text may be cut")
{
    TEST_CASE("inside a character no cut, between two characters a cut")
    {
        struct Row
        {
            const char *name;
            std::u16string text;
            std::vector<std::size_t> boundaries;
        };
        const Row rows[] = {
            {"letters", u"abc", {0, 1, 2, 3}},
            {"a surrogate pair", u"a\U0001F600b", {0, 1, 3, 4}},
            {"a combining accent", u"e\u0301x", {0, 2, 3}},
            {"an emoji with a skin tone", u"\U0001F44D\U0001F3FD!", {0, 4, 5}},
            {"a zero-width joiner", u"a\u200Db", {0, 3}},
            {"a variation selector", u"\u2764\uFE0Fa", {0, 2, 3}},
            {"a kana voiced mark", u"\u304b\u3099\u304b", {0, 2, 3}},
            {"a lone low surrogate",
             u"\xDC00"
             u"a",
             {0, 1, 2}},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                std::vector<std::size_t> found;
                for (std::size_t i = 0; i <= row.text.size(); ++i) {
                    if (TextBoundaries::isBoundary(row.text, i))
                        found.push_back(i);
                }
                CHECK(found == row.boundaries);
            }
        }
    }

    TEST_CASE("the nearest boundary before and after")
    {
        const std::u16string text = u"a\U0001F600b";
        CHECK(TextBoundaries::boundaryAtOrBefore(text, 2) == 1);
        CHECK(TextBoundaries::boundaryAtOrAfter(text, 2) == 3);
        CHECK(TextBoundaries::boundaryAtOrBefore(text, 9) == 4);
        CHECK(TextBoundaries::boundaryAtOrAfter(text, 9) == 4);
    }
}

TEST_SUITE("ElidedText: the status bar's text")
{
    // Every code unit 6 pixels wide: a room of 300 pixels holds 50.
    const ElidedText::TextWidth width = [](std::u16string_view text) { return int(text.size()) * 6; };

    TEST_CASE("line breaks become one visible mark each")
    {
        struct Row
        {
            const char *name;
            std::u16string text;
            std::u16string marked;
        };
        const Row rows[] = {
            {"LF", u"Dokument/tmp/one\ntwo.txt", u"Dokument/tmp/one\u00B6two.txt"},
            {"CR LF is one break", u"Dokument/tmp/one\r\ntwo.txt", u"Dokument/tmp/one\u00B6two.txt"},
            {"LF CR is two", u"Dokument/tmp/one\n\rtwo.txt", u"Dokument/tmp/one\u00B6\u00B6two.txt"},
            {"a lone CR, at the end", u"Dokument/tmp/one.txt\r", u"Dokument/tmp/one.txt\u00B6"},
            {"VT, FF, NEL, LS and PS", u"a\vb\fc\u0085d\u2028e\u2029f", u"a\u00B6b\u00B6c\u00B6d\u00B6e\u00B6f"},
            {"a tab is no line break", u"a\tb", u"a\tb"},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                CHECK(ElidedText::markLineBreaks(row.text) == row.marked);
                CHECK(ElidedText::shown(row.text, 300, width) == row.marked);
            }
        }
    }

    TEST_CASE("a text too wide keeps its start and the whole file name")
    {
        struct Row
        {
            const char *name;
            std::u16string text;
            int room;
            std::u16string shown;
        };
        const Row rows[] = {
            {"fits", u"Dokument/home/reader/text.txt", 300, u"Dokument/home/reader/text.txt"},
            {"fits exactly", u"Dokument/" + repeated(u"d", 41), 300, u"Dokument/" + repeated(u"d", 41)},
            // 50 units: 33 of the start, the ellipsis, the 16 of "/chapter-one.txt".
            {"a deep folder", u"Dokument/home/reader/" + repeated(u"d", 40) + u"/chapter-one.txt", 300,
             u"Dokument/home/reader/" + repeated(u"d", 12) + u"\u2026/chapter-one.txt"},
            {"backslashes", u"DokumentC:\\Users\\reader\\" + repeated(u"d", 40) + u"\\notes.txt", 300,
             u"DokumentC:\\Users\\reader\\" + repeated(u"d", 15) + u"\u2026\\notes.txt"},
            {"a line break in the folder", u"Dokument/tmp/a\nb/" + repeated(u"d", 60) + u"/x.txt", 144,
             u"Dokument/tmp/a\u00B6b/\u2026/x.txt"},
            // The file name alone is wider than the room: 24 units of the end, 25 of the start.
            {"a file name wider than the room", u"Dokument/" + repeated(u"n", 80) + u".txt", 300,
             u"Dokument/" + repeated(u"n", 16) + u"\u2026" + repeated(u"n", 20) + u".txt"},
            {"no room at all", u"Dokument/home/reader/text.txt", 3, u"\u2026"},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                const std::u16string shown = ElidedText::shown(row.text, row.room, width);
                CHECK(shown == row.shown);
                if (row.room >= 6)
                    CHECK(width(shown) <= row.room);
            }
        }
    }

    TEST_CASE("the start is never cut inside a character")
    {
        const std::u16string text = u"Dokument/x" + repeated(u"\U0001F600", 30) + u"/chapter-one.txt";
        // 50 units hold the 16 of the name, the ellipsis and 33 of the start: 10, then 11
        // pairs and the first half of the next, which is left out.
        const std::u16string shown = ElidedText::shown(text, 300, width);
        CHECK(shown == u"Dokument/x" + repeated(u"\U0001F600", 11) + u"\u2026/chapter-one.txt");
    }
}
