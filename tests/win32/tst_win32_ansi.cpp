// The fallback for text that is not UTF-8: the system's ANSI code page against the core's
// tables, odd bytes, and texts decoded in portions.
#include "AnsiCodePage.h"
#include "CoreTest.h"
#include "Strings.h"
#include "TextDecoding.h"
#include "Unicode.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

TEST_SUITE("ANSI code page")
{
    TEST_CASE("the fallback for text that is not UTF-8 is the system's code page, windows-1252 in the suites' prefix")
    {
        // The checks below assume code page 1252, so the case stops here on any other system
        // rather than report every byte as a mismatch.
        REQUIRE_MESSAGE(GetACP() == 1252, "the suites expect a Western system (code page 1252); this one has ",
                        GetACP());
        CHECK(SystemAnsiCodePage().codePage() == 1252);

        // 80..9F as windows-1252 has them; the five bytes it leaves out stay C1 controls.
        std::string bytes;
        // Builds the 32 bytes 0x80 to 0x9F in order, so position i in the result stands for byte
        // 0x80 + i in the expected string.
        for (int byte = 0x80; byte <= 0x9F; ++byte)
            bytes += char(byte);
        const std::u16string expected = u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021"
                                        u"\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F"
                                        u"\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014"
                                        u"\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178";
        // TextCapacity{} is default-constructed here; the system code page is the fallback that
        // decodeText uses once the bytes turn out not to be UTF-8.
        CHECK(TextDecoding::decodeText(bytes, TextCapacity{}, SystemAnsiCodePage()) == expected);
        // Latin-1 above them, after a start that looked like UTF-8.
        CHECK(TextDecoding::decodeText("caf\xC3\xA9 na\xEFve \xA9", TextCapacity{}, SystemAnsiCodePage())
              == u"caf\u00C3\u00A9 na\u00EFve \u00A9");
    }

    TEST_CASE("the system's windows-1252 agrees with the core's on every byte")
    {
        std::string every;
        // All 256 byte values in one string, so one comparison covers the whole table, including
        // the control bytes below 0x80.
        for (int byte = 0; byte < 256; ++byte)
            every += char(byte);
        const std::u16string system = SystemAnsiCodePage(1252).toUtf16(every);
        // One code unit per byte is required first; otherwise the comparison below would fail
        // without showing which byte went wrong.
        REQUIRE(system.size() == 256);
        // Compares the system's conversion with the core's own Windows1252 table, so the two
        // decoders must agree byte for byte.
        CHECK(system == TextDecoding::Windows1252().toUtf16(every));
    }

    TEST_CASE("other code pages decode as their tables say")
    {
        struct Row
        {
            unsigned codePage;
            std::string bytes;
            std::u16string text;
        };
        const Row rows[] = {
            {1250, "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1", u"Zażółć gęślą jaźń"},
            {1251, "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0", u"Привет, мир"},
            {1253, "\xE1\xE2\xE3 \xC4", u"αβγ Δ"},
            {932, "\x93\xFA\x96\x7B\x8C\xEA abc \x83\x65\x83\x4C\x83\x58\x83\x67", u"日本語 abc テキスト"},
            {65001, "na\xC3\xAFve \xE2\x82\xAC", u"naïve €"},
        };
        // CAPTURE names the code page in any failure message, since all the rows share one CHECK.
        for (const Row &row : rows) {
            CAPTURE(row.codePage);
            CHECK(SystemAnsiCodePage(row.codePage).toUtf16(row.bytes) == row.text);
        }
    }

    TEST_CASE("odd bytes never make the decoding fail")
    {
        struct Row
        {
            unsigned codePage;
            std::string bytes;
        };
        const Row rows[] = {
            {932, "abc\x93"},            // a lead byte at the very end
            {932, "\x93\x7F\x81\x20"},   // lead bytes with no trail byte of theirs
            {936, "\xFF\xFF\x80"},       // bytes the code page does not define
            {65001, "\xC3\x28\xF0\x9F"}, // UTF-8 cut short and ill-formed
            {1253, "\xAA\xD2\xFF"},      // holes of windows-1253
        };
        for (const Row &row : rows) {
            CAPTURE(row.codePage);
            std::u16string text;
            // For these inputs, the only requirements are that no exception escapes, that some
            // text comes out, and that it has no more code units than there were bytes.
            CHECK_NOTHROW(text = SystemAnsiCodePage(row.codePage).toUtf16(row.bytes));
            CHECK_FALSE(text.empty());
            CHECK(text.size() <= row.bytes.size());
        }
    }

    TEST_CASE("a text decoded in portions is the text decoded whole: no character is cut at a seam")
    {
        struct Row
        {
            unsigned codePage;
            std::string bytes;
            std::u16string text;
        };
        const Row rows[] = {
            {1252, "\x80 caf\xE9 ", u"€ café "},
            {932,
             "\x93\xFA\x96\x7B\x8C\xEA"
             "a",
             u"日本語a"},
            {932, "\x83\x65\x83\x4C\x83\x58\x83\x67 ", u"テキスト "},
            {65001, "\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\xE2\x82\xAC\xF0\x9D\x84\x9E", u"żółć€𝄞"},
        };
        for (const Row &row : rows) {
            std::string bytes;
            std::u16string text;
            // Repeating the row 37 times makes the text long enough for many portions, so seams
            // fall at many different offsets within the row.
            for (int i = 0; i < 37; ++i) {
                bytes += row.bytes;
                text += row.text;
            }
            // Portions of 4 to 7 bytes do not line up with most of the rows' lengths, so seams
            // land inside multi-byte characters. The 64-byte portion checks the case where each
            // portion holds several whole rows.
            for (const std::size_t portion : {4, 5, 6, 7, 64}) {
                CAPTURE(row.codePage);
                CAPTURE(portion);
                // The second constructor argument is the portion size in bytes. The result must
                // equal the row's text repeated 37 times, as if the bytes were decoded in one
                // piece.
                CHECK(SystemAnsiCodePage(row.codePage, portion).toUtf16(bytes) == text);
            }
        }
    }

    TEST_CASE("a text as large as the text box holds decodes whole")
    {
        // 4 Mi pieces of 4 bytes each make 16 MiB of input. The reserve avoids reallocating while
        // the string is built.
        const std::size_t pieces = std::size_t{4} * 1024 * 1024;
        std::string bytes;
        bytes.reserve(4 * pieces);
        for (std::size_t i = 0; i < pieces; ++i)
            bytes += "\x80xy\xE9";
        const std::u16string text = SystemAnsiCodePage(1252).toUtf16(bytes);
        // In windows-1252 each of these bytes gives one code unit, so the sizes must match
        // exactly.
        REQUIRE(text.size() == bytes.size());
        CHECK(text.substr(0, 8) == u"€xyé€xyé");
        // Checking the tail as well as the head shows that the last portion was decoded too, not
        // only the first.
        CHECK(text.substr(text.size() - 4) == u"€xyé");
    }
}
