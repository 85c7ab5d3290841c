/*
 * Checks that toUtf8 and fromUtf8 turn UTF-16 into UTF-8 and back exactly, at the edges of each
 * encoded length. It also checks that a lone surrogate goes out as U+FFFD, and that ill-formed
 * bytes come back as nothing but U+FFFD between their neighbours. Each table row runs as its own
 * subcase, so a failing row shows by name. The last case ties a Failure's UTF-16 message to a
 * what() holding the same text in UTF-8.
 */
#include "CoreTest.h"
#include "Failure.h"
#include "Unicode.h"

#include <algorithm>
#include <string>

TEST_SUITE("UTF-8")
{
    TEST_CASE("toUtf8 and fromUtf8 round trip")
    {
        struct Row
        {
            const char *name;
            std::u16string text;
            std::string utf8;
        };
        // The rows sit at the first and last code point of each UTF-8 length, so a wrong length
        // test shows as a wrong byte count. The NUL row spells out both lengths, since a plain
        // literal would end at the zero.
        const Row rows[] = {
            {"ASCII", u"Hello", "Hello"},
            {"empty", u"", ""},
            {"NUL inside", std::u16string{u'a', 0, u'b'}, std::string("a\0b", 3)},
            {"U+0080, the first 2-byte character", u"\u0080", "\xC2\x80"},
            {"2-byte letters", u"Błąd",
             "B\xC5\x82\xC4\x85"
             "d"},
            {"U+07FF, the last 2-byte character", u"\u07FF", "\xDF\xBF"},
            {"U+0800, the first 3-byte character", u"\u0800", "\xE0\xA0\x80"},
            {"euro sign", u"€", "\xE2\x82\xAC"},
            {"U+FFFF, the last 3-byte character", std::u16string{0xFFFF}, "\xEF\xBF\xBF"},
            {"U+10000, the first 4-byte character", u"\U00010000", "\xF0\x90\x80\x80"},
            {"4-byte character", u"\U0001F600", "\xF0\x9F\x98\x80"},
            {"U+10FFFF, the highest code point", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                CHECK(toUtf8(row.text) == row.utf8);
                CHECK(fromUtf8(row.utf8) == row.text);
            }
        }
    }

    TEST_CASE("a lone surrogate becomes U+FFFD")
    {
        struct Row
        {
            const char *name;
            std::u16string text;
            std::string utf8;
            // back is what fromUtf8 makes of the UTF-8, not the original text: once written as EF
            // BF BD, a lone surrogate returns as U+FFFD.
            std::u16string back;
        };
        const std::string replacement = "\xEF\xBF\xBD";
        // In the last row only the first high surrogate lacks a partner; the second pairs with the
        // low, giving one replacement and then the four bytes of U+1F600.
        const Row rows[] = {
            {"high alone", std::u16string{0xD800}, replacement, std::u16string{0xFFFD}},
            {"low alone", std::u16string{0xDC00}, replacement, std::u16string{0xFFFD}},
            {"high at the end", std::u16string{u'a', 0xD83D}, "a" + replacement, std::u16string{u'a', 0xFFFD}},
            {"high before a letter", std::u16string{0xD83D, u'a'}, replacement + "a", std::u16string{0xFFFD, u'a'}},
            {"a pair in the wrong order", std::u16string{0xDE00, 0xD83D}, replacement + replacement,
             std::u16string{0xFFFD, 0xFFFD}},
            {"two highs, then a low", std::u16string{0xD83D, 0xD83D, 0xDE00}, replacement + "\xF0\x9F\x98\x80",
             std::u16string{0xFFFD, 0xD83D, 0xDE00}},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                CHECK(toUtf8(row.text) == row.utf8);
                CHECK(fromUtf8(row.utf8) == row.back);
            }
        }
    }

    // Whatever comes between the two brackets is ill-formed: it may become one U+FFFD or
    // several, but never a character, and the brackets around it stay.
    TEST_CASE("fromUtf8 turns ill-formed bytes into U+FFFD")
    {
        struct Row
        {
            const char *name;
            std::string bytes;
        };
        const Row rows[] = {
            {"stray continuation byte", "\x80"},
            {"2-byte sequence cut short", "\xC5"},
            {"3-byte sequence cut short", "\xE2\x82"},
            {"4-byte sequence cut short", "\xF0\x9F\x98"},
            {"overlong slash", "\xC0\xAF"},
            {"overlong NUL", "\xC0\x80"},
            {"3-byte overlong slash", "\xE0\x80\xAF"},
            {"4-byte overlong slash", "\xF0\x80\x80\xAF"},
            {"encoded surrogate", "\xED\xA0\x80"},
            {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
            {"5-byte lead", "\xF8\x88\x80\x80\x80"},
            {"6-byte lead", "\xFC\x84\x80\x80\x80\x80"},
            {"FE and FF", "\xFE\xFF"},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                const std::u16string text = fromUtf8("<" + row.bytes + ">");
                CAPTURE(text);
                // At least three units means the brackets and one U+FFFD, so ill-formed bytes may
                // not vanish; all_of over an empty middle would pass on its own.
                REQUIRE(text.size() >= 3);
                CHECK(text.front() == u'<');
                CHECK(text.back() == u'>');
                CHECK(std::all_of(text.begin() + 1, text.end() - 1, [](char16_t unit) { return unit == 0xFFFD; }));
            }
        }
    }

    TEST_CASE("a failure keeps its message, and what() is it in UTF-8")
    {
        const Failure failure(u"Nie można otworzyć \U0001F600");
        CHECK(failure.message() == u"Nie można otworzyć \U0001F600");
        // ż is C5 BC, ć is C4 87, and the emoji is the same four bytes as in the first case's
        // 4-byte row.
        CHECK(std::string(failure.what()) == "Nie mo\xC5\xBCna otworzy\xC4\x87 \xF0\x9F\x98\x80");
    }
}
