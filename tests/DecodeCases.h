/*
 * Holds the expected outcomes of decoding text files, as three tables of raw file bytes. Each
 * table pairs the bytes with what the text box should get. `decoded` gives the exact UTF-16 text,
 * `capacity` the decoded length checked against a limit of code units, and `lines` whether the
 * text stays within a bound on lines and on code units per line. Every byte string goes through
 * `byteString`, and the tables are inline const vectors, so each translation unit that includes
 * the header shares one object of each.
 */
#pragma once

// Text files' bytes and the text the text box gets from them, as plain values: the decoding
// suite of the core runs them through decodeText, a file-loading suite through a file on
// disk. No toolkit type here, so that both can include it.

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace DecodeCases {

// The bytes of a literal, embedded NULs included.
template<std::size_t N>
std::string byteString(const char (&literal)[N])
{
    // N counts the NUL the compiler appends to every literal, so N - 1 drops just that one byte.
    // Passing the length also keeps the embedded NULs a plain char pointer would stop at. For
    // example, byteString("a\0b\0") has N = 5 and yields four bytes.
    return std::string(literal, N - 1);
}

// One decoding expectation: the whole file's bytes and the exact text they must become, compared
// unit for unit.
struct Case
{
    // The label a suite reports for this case. It states the rule the case pins down, so a failure
    // names what broke.
    const char *name;
    // The file's raw contents. They are built with byteString, so leading, embedded and trailing
    // NULs stay part of the bytes.
    std::string bytes;
    // Lone or misordered surrogates are expected as they stand, not replaced, as the lone high
    // surrogate and wrong-order cases show.
    std::u16string text; // UTF-16 code units, every line break CR LF
};

// Decoded with windows-1252 as the ANSI code page, and room enough for every text.
inline const std::vector<Case> decoded = {
    {"empty file", byteString(""), u""},
    {"UTF-8 mark only", byteString("\xEF\xBB\xBF"), u""},
    {"UTF-16 LE mark only", byteString("\xFF\xFE"), u""},
    {"UTF-16 BE mark only", byteString("\xFE\xFF"), u""},
    {"UTF-8 mark, one character", byteString("\xEF\xBB\xBF\xD0\xBA"), std::u16string{0x043A}},
    {"UTF-16 LE mark, one character", byteString("\xFF\xFE\x3A\x04"), std::u16string{0x043A}},
    {"UTF-16 BE mark, one character", byteString("\xFE\xFF\x04\x3A"), std::u16string{0x043A}},
    {"UTF-8 mark, 4-byte character", byteString("\xEF\xBB\xBF\xF0\x9F\x98\x80"), std::u16string{0xD83D, 0xDE00}},
    {"UTF-16 LE mark, surrogate pair", byteString("\xFF\xFE\x3D\xD8\x00\xDE"), std::u16string{0xD83D, 0xDE00}},
    {"UTF-16 BE mark, surrogate pair", byteString("\xFE\xFF\xD8\x3D\xDE\x00"), std::u16string{0xD83D, 0xDE00}},
    {"UTF-16 LE mark, odd byte count", byteString("\xFF\xFE\x41\x00\x42"), std::u16string{u'A', 0xFFFD}},
    {"UTF-16 BE mark, odd byte count", byteString("\xFE\xFF\x00\x41\x00"), std::u16string{u'A', 0xFFFD}},
    {"UTF-16 LE mark and one byte", byteString("\xFF\xFE\x41"), std::u16string{0xFFFD}},
    {"UTF-16 LE mark, lone high surrogate", byteString("\xFF\xFE\x00\xD8\x41\x00"), std::u16string{0xD800, u'A'}},
    {"UTF-16 BE mark, lone low surrogate at the end", byteString("\xFE\xFF\x00\x41\xDC\x00"),
     std::u16string{u'A', 0xDC00}},
    {"UTF-16 LE mark, pair in the wrong order", byteString("\xFF\xFE\x00\xDE\x3D\xD8"), std::u16string{0xDE00, 0xD83D}},
    {"UTF-16 LE mark, NUL unit", byteString("\xFF\xFE\x00\x00"), std::u16string{0x0000}},
    {"UTF-32 LE mark is read as UTF-16 LE", byteString("\xFF\xFE\x00\x00\x41\x00\x00\x00"),
     std::u16string{0x0000, u'A', 0x0000}},

    // With a UTF-8 mark, each maximal ill-formed subsequence becomes one U+FFFD.
    {"UTF-8 mark, encoded surrogate", byteString("\xEF\xBB\xBF\xED\xA0\x80"), std::u16string{0xFFFD, 0xFFFD, 0xFFFD}},
    {"UTF-8 mark, truncated sequence at the end", byteString("\xEF\xBB\xBF\x61\xE2\x82"), std::u16string{u'a', 0xFFFD}},
    {"UTF-8 mark, overlong slash", byteString("\xEF\xBB\xBF\xC0\xAF\x61"), std::u16string{0xFFFD, 0xFFFD, u'a'}},
    {"UTF-8 mark, stray continuation byte", byteString("\xEF\xBB\xBF\x61\x80\x62"), std::u16string{u'a', 0xFFFD, u'b'}},
    {"UTF-8 mark, a windows-1252 letter is not read as one",
     byteString("\xEF\xBB\xBF"
                "caf\xE9"),
     std::u16string{u'c', u'a', u'f', 0xFFFD}},
    {"UTF-8 mark twice: the second is text", byteString("\xEF\xBB\xBF\xEF\xBB\xBF\x61"), std::u16string{0xFEFF, u'a'}},
    {"UTF-16 LE mark twice: the second is text", byteString("\xFF\xFE\xFF\xFE\x41\x00"), std::u16string{0xFEFF, u'A'}},
    {"UTF-16 BE mark, then FF FE is U+FFFE", byteString("\xFE\xFF\xFF\xFE"), std::u16string{0xFFFE}},
    {"two bytes of the UTF-8 mark are no mark", byteString("\xEF\xBB"), std::u16string{0x00EF, 0x00BB}},
    {"a mark after the first byte is text", byteString("\x61\xEF\xBB\xBF"), std::u16string{u'a', 0xFEFF}},
    {"ASCII", byteString("Hello"), u"Hello"},
    {"UTF-8 without a mark", byteString("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"),
     std::u16string{u'Z', u'a', 0x017C, 0x00F3, 0x0142, 0x0107}},
    {"UTF-8 without a mark, 4-byte character", byteString("\xF0\x9F\x98\x80"), std::u16string{0xD83D, 0xDE00}},
    {"UTF-8 without a mark, highest code point", byteString("\xF4\x8F\xBF\xBF"), std::u16string{0xDBFF, 0xDFFF}},
    {"UTF-8 without a mark, noncharacter U+FFFE", byteString("\xEF\xBF\xBE"), std::u16string{0xFFFE}},
    {"NUL bytes", byteString("a\0b\0"), std::u16string{u'a', 0, u'b', 0}},

    // Anything that is not strictly valid UTF-8 is windows-1252, the whole file.
    {"one bad byte makes the whole file windows-1252", byteString("\xC3\xA9\xE9"),
     std::u16string{0x00C3, 0x00A9, 0x00E9}},
    {"truncated sequence at the end", byteString("caf\xC3"), std::u16string{u'c', u'a', u'f', 0x00C3}},
    {"2-byte overlong", byteString("\xC0\xAF"), std::u16string{0x00C0, 0x00AF}},
    {"3-byte overlong", byteString("\xE0\x80\xAF"), std::u16string{0x00E0, 0x20AC, 0x00AF}},
    {"encoded surrogate", byteString("\xED\xA0\x80"), std::u16string{0x00ED, 0x00A0, 0x20AC}},
    {"beyond U+10FFFF", byteString("\xF4\x90\x80\x80"), std::u16string{0x00F4, 0x0090, 0x20AC, 0x20AC}},
    {"windows-1252 accented letter", byteString("caf\xE9"), std::u16string{u'c', u'a', u'f', 0x00E9}},
    {"windows-1252 bytes 80 to 9F",
     byteString("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"
                "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F"),
     std::u16string{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178}},
    {"binary bytes", byteString("\x00\xFF\x01\xFE\x7F"), std::u16string{0x0000, 0x00FF, 0x0001, 0x00FE, 0x007F}},
    {"bare LF", byteString("a\nb"), u"a\r\nb"},
    {"bare CR", byteString("a\rb"), u"a\r\nb"},
    {"CR LF", byteString("a\r\nb"), u"a\r\nb"},
    {"mixed breaks", byteString("a\nb\rc\r\nd"), u"a\r\nb\r\nc\r\nd"},
    {"CR at the end", byteString("a\r"), u"a\r\n"},
    {"only a CR", byteString("\r"), u"\r\n"},
    {"LF at the start", byteString("\na"), u"\r\na"},
    {"blank lines of bare LF", byteString("\n\n"), u"\r\n\r\n"},
    {"LF CR is two breaks", byteString("a\n\rb"), u"a\r\n\r\nb"},
    {"CR CR LF is two breaks", byteString("\r\r\n"), u"\r\n\r\n"},
    {"other separators are no line breaks", byteString("a\x0B\x0C\xC2\x85\xE2\x80\xA8\x62"),
     std::u16string{u'a', 0x000B, 0x000C, 0x0085, 0x2028, u'b'}},
    {"UTF-8 mark, bare LF", byteString("\xEF\xBB\xBF\x61\x0A"), u"a\r\n"},
    {"UTF-16 LE mark, CR at the end", byteString("\xFF\xFE\x61\x00\x0D\x00"), u"a\r\n"},
    {"UTF-16 BE mark, bare LF", byteString("\xFE\xFF\x00\x61\x00\x0A\x00\x62"), u"a\r\nb"},
    {"UTF-16 LE mark, CR LF", byteString("\xFF\xFE\x0D\x00\x0A\x00"), u"\r\n"},
    {"UTF-16 LE unit 0D0A is no line break", byteString("\xFF\xFE\x0A\x0D"), std::u16string{0x0D0A}},
    {"UTF-16 BE unit 0A0D is no line break", byteString("\xFE\xFF\x0A\x0D"), std::u16string{0x0A0D}},
    {"windows-1252, bare CR", byteString("\xE9\r"), std::u16string{0x00E9, u'\r', u'\n'}},
    {"windows-1252 after a UTF-8 start keeps its breaks", byteString("a\r\nb\n\xC3\xA9\r\xE9"),
     std::u16string{u'a', u'\r', u'\n', u'b', u'\r', u'\n', 0x00C3, 0x00A9, u'\r', u'\n', 0x00E9}},
    {"windows-1252 after a CR starts afresh", byteString("\nA\r\x80"),
     std::u16string{u'\r', u'\n', u'A', u'\r', u'\n', 0x20AC}},
};

// Texts at, under and over the capacity of the text box, in code units.
struct CapacityCase
{
    // The label a suite reports, naming whether the case sits at the capacity or one over it.
    const char *name;
    // The raw file contents. A mark at the start is not counted in the length, as the two mark
    // cases show with capacity 2 and length 2.
    std::string bytes;
    // The text box's limit in UTF-16 code units, compared against the decoded length. Zero is
    // allowed: an empty file still fits it, and one byte already exceeds it.
    std::size_t capacity;
    // Counted after every break has become CR LF and after the mark has been dropped. For example,
    // "abc\n" decodes to a, b, c, CR, LF, which is 5 units: capacity 5 holds it and capacity 4 is
    // one over. A 4-byte UTF-8 character counts 2 because it becomes a surrogate pair.
    std::size_t length; // of the decoded text; more than the capacity is "Text exceeds memo capacity"
};

// Cases mostly come in pairs with the same bytes: one at the capacity, where length equals
// capacity, and one a unit over it. A length equal to the capacity therefore fits, and only a
// larger one is over.
inline const std::vector<CapacityCase> capacity = {
    {"empty file, capacity 0", byteString(""), 0, 0},
    {"one character, capacity 0", byteString("a"), 0, 1},
    {"ASCII at the capacity", byteString("abcdef"), 6, 6},
    {"ASCII one over", byteString("abcdef"), 5, 6},
    {"bare LF counts 2, at the capacity", byteString("abc\n"), 5, 5},
    {"bare LF counts 2, one over", byteString("abc\n"), 4, 5},
    {"bare CR counts 2, one over", byteString("abc\r"), 4, 5},
    {"CR LF counts 2, at the capacity", byteString("abc\r\n"), 5, 5},
    {"2-byte UTF-8 counts 1", byteString("\xC3\xA9\xC3\xA9\xC3\xA9"), 3, 3},
    {"4-byte UTF-8 counts 2, at the capacity", byteString("\xF0\x9F\x98\x80"), 2, 2},
    {"4-byte UTF-8 counts 2, one over", byteString("\xF0\x9F\x98\x80"), 1, 2},
    {"UTF-8 mark is not counted",
     byteString("\xEF\xBB\xBF"
                "ab"),
     2, 2},
    {"UTF-16 mark is not counted", byteString("\xFF\xFE\x61\x00\x62\x00"), 2, 2},
    {"UTF-16 bare LF counts 2, one over", byteString("\xFF\xFE\x61\x00\x0A\x00"), 2, 3},
    {"UTF-16 odd byte counts 1", byteString("\xFF\xFE\x61\x00\x62"), 2, 2},
    {"windows-1252, one over", byteString("caf\xE9"), 3, 4},
    {"windows-1252 after a UTF-8 start, at the capacity", byteString("\xC3\xA9\xC3\xA9\xE9"), 5, 5},
    {"windows-1252 after a UTF-8 start, one over", byteString("\xC3\xA9\xC3\xA9\xE9"), 4, 5},

    // The most bytes a text at the capacity can take: a mark and 3 bytes a code unit.
    {"UTF-8 mark and 3-byte characters at the capacity", byteString("\xEF\xBB\xBF\xE2\x82\xAC\xE2\x82\xAC"), 2, 2},
    {"UTF-8 mark and 3-byte ill-formed sequences at the capacity", byteString("\xEF\xBB\xBF\xF0\x9F\x98\xF0\x9F\x98"),
     2, 2},
    {"3-byte characters without a mark at the capacity", byteString("\xE2\x82\xAC\xE2\x82\xAC"), 2, 2},
    {"3-byte characters without a mark, one over", byteString("\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"), 2, 3},
};

// Texts at and over the text box's bounds of lines and of code units in one line.
struct LinesCase
{
    // The label a suite reports, saying which bound the case exercises.
    const char *name;
    // The raw file contents, decoded first. Breaks are counted in the decoded text, where every
    // break is CR LF.
    std::string bytes;
    // A CR LF pair counts as one break, and so does a lone CR. For example, "a\r\nb\rc" has two
    // breaks and so three lines: a bound of 3 fits and a bound of 2 does not.
    std::ptrdiff_t lines;      // the most lines, one more than the line breaks
    // Line breaks are not part of any line, and the last line counts like the others. For example,
    // "abc\ndefg\nhi" has a longest line of 4, so 4 fits and 3 does not.
    std::ptrdiff_t lineLength; // the most code units in one line
    // True only when the decoded text stays within both bounds. A count equal to its bound still
    // fits.
    bool fits;
};

// The largest ptrdiff_t. A case that tests one bound sets the other to this, so that the other
// bound can never be the one exceeded.
inline constexpr std::ptrdiff_t AnyNumber = std::numeric_limits<std::ptrdiff_t>::max();

// A break at the very end still starts one more, empty, line. So "a\nb\nc\n" has three breaks and
// four lines, and does not fit a bound of 3. The last two cases check that the counting restarts
// when the decoding falls back to windows-1252.
inline const std::vector<LinesCase> lines = {
    {"empty text is one line", byteString(""), 1, AnyNumber, true},
    {"lines at the capacity", byteString("a\nb\nc"), 3, AnyNumber, true},
    {"a line break at the end begins one more", byteString("a\nb\nc\n"), 3, AnyNumber, false},
    {"CR LF and a lone CR are one break each", byteString("a\r\nb\rc"), 3, AnyNumber, true},
    {"CR LF and a lone CR, one line over", byteString("a\r\nb\rc"), 2, AnyNumber, false},
    {"UTF-16 lines, one over", byteString("\xFF\xFE\x61\x00\x0A\x00\x62\x00"), 1, AnyNumber, false},
    {"longest line at the capacity", byteString("abc\ndefg\nhi"), AnyNumber, 4, true},
    {"longest line one over", byteString("abc\ndefg\nhi"), AnyNumber, 3, false},
    {"the last line counts too", byteString("ab\ncdef"), AnyNumber, 3, false},
    {"a line break is no part of a line", byteString("ab\r\ncd"), AnyNumber, 2, true},
    {"a surrogate pair counts 2 in a line", byteString("\xF0\x9F\x98\x80"), AnyNumber, 1, false},
    // The ANSI decoding that follows a failed UTF-8 start counts from the start again.
    {"windows-1252 after a UTF-8 start, lines at the capacity", byteString("a\nb\n\xE9"), 3, AnyNumber, true},
    {"windows-1252 after a UTF-8 start, longest line at the capacity", byteString("abc\xE9"), AnyNumber, 4, true},
};

} // namespace DecodeCases
