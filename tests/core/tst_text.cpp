/*
 * Tests how text comes in: TextDecoding's decodeText turning file bytes into UTF-16 within a
 * TextCapacity, its windows-1252 converter, byteLimit and the failure messages; then
 * TextCapacity's insertionPoint, measure, fits, fitting and admit, which judge an edit from counts
 * around a selection instead of the whole text; then readBounded over a ByteSource. The decode
 * helpers turn a thrown Failure into a compared message, and layoutOf builds LayoutCost values
 * whose textCost sets a bound that is tested both at its exact value and one below. ScriptedSource
 * serves bytes in capped reads behind a size hint that need not match them, counts its reads and
 * can fail at a chosen offset, so the tests can check how far readBounded reads.
 */
#include "BoundedRead.h"
#include "CoreTest.h"
#include "DecodeCases.h"
#include "Failure.h"
#include "TextDecoding.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// decodeText and readBounded both report an over-large input with this message, and the tests
// compare failures with it by text.
const std::u16string TooLarge = u"Text exceeds memo capacity";

// Room for every text of the tables.
constexpr std::size_t Room = 1000;

// When decodeText throws, the assignment inside the lambda never runs, so text stays empty beside
// a failure.
struct Decoded
{
    std::u16string text;
    std::optional<std::u16string> failure;
};

// A failure becomes a compared value, not an exception that ends the test case.
Decoded decode(const std::string &bytes, const TextCapacity &capacity)
{
    Decoded decoded;
    decoded.failure = CoreTest::messageThrown<Failure>(
        [&] { decoded.text = TextDecoding::decodeText(bytes, capacity, TextDecoding::Windows1252()); });
    return decoded;
}

Decoded decode(const std::string &bytes, std::size_t units)
{
    // Only the first member, the bound on code units, is given; lines, line length and layout keep
    // their defaults.
    return decode(bytes, TextCapacity{std::ptrdiff_t(units)});
}

// A layout of rows `rowWidth` pixels wide, of characters below 128 `ascii` pixels wide and the
// others `other`, with what a measure, a unit measured, a unit of a row without a place to
// break and an empty line cost.
LayoutCost layoutOf(int rowWidth, std::uint8_t ascii, int other, std::int64_t measure, std::int64_t unit,
                    std::int64_t unbrokenUnit, std::int64_t emptyLine)
{
    LayoutCost layout;
    layout.rowWidth = rowWidth;
    // Only code units below 128 get a width from the table; all others take otherWidth.
    layout.widths.assign(128, ascii);
    layout.otherWidth = other;
    layout.measure = measure;
    layout.unit = unit;
    layout.unbrokenUnit = unbrokenUnit;
    layout.emptyLine = emptyLine;
    return layout;
}

} // namespace

TEST_SUITE("TextDecoding")
{
    TEST_CASE("decodeText")
    {
        for (const DecodeCases::Case &row : DecodeCases::decoded) {
            SUBCASE(row.name)
            {
                // Room exceeds every row's text, so the capacity cannot refuse and these rows test
                // decoding alone.
                const Decoded decoded = decode(row.bytes, Room);
                CHECK(decoded.failure == std::nullopt);
                CHECK(decoded.text == row.text);
            }
        }
    }

    TEST_CASE("windows-1252")
    {
        struct Row
        {
            const char *name;
            const char *byte;
            char16_t unit;
        };
        // The rows from 80 to 9F cover the range where windows-1252 departs from Latin-1; the five
        // bytes named undefined come out as the code unit of their own value. A0, C0, E9 and FF
        // sample the rest.
        const Row rows[] = {
            {"80 euro sign", "\x80", 0x20AC},
            {"81 undefined", "\x81", 0x0081},
            {"82 low single quote", "\x82", 0x201A},
            {"83 f with hook", "\x83", 0x0192},
            {"84 low double quote", "\x84", 0x201E},
            {"85 ellipsis", "\x85", 0x2026},
            {"86 dagger", "\x86", 0x2020},
            {"87 double dagger", "\x87", 0x2021},
            {"88 circumflex", "\x88", 0x02C6},
            {"89 per mille", "\x89", 0x2030},
            {"8A S caron", "\x8A", 0x0160},
            {"8B single left angle quote", "\x8B", 0x2039},
            {"8C OE ligature", "\x8C", 0x0152},
            {"8D undefined", "\x8D", 0x008D},
            {"8E Z caron", "\x8E", 0x017D},
            {"8F undefined", "\x8F", 0x008F},
            {"90 undefined", "\x90", 0x0090},
            {"91 left single quote", "\x91", 0x2018},
            {"92 right single quote", "\x92", 0x2019},
            {"93 left double quote", "\x93", 0x201C},
            {"94 right double quote", "\x94", 0x201D},
            {"95 bullet", "\x95", 0x2022},
            {"96 en dash", "\x96", 0x2013},
            {"97 em dash", "\x97", 0x2014},
            {"98 small tilde", "\x98", 0x02DC},
            {"99 trade mark", "\x99", 0x2122},
            {"9A s caron", "\x9A", 0x0161},
            {"9B single right angle quote", "\x9B", 0x203A},
            {"9C oe ligature", "\x9C", 0x0153},
            {"9D undefined", "\x9D", 0x009D},
            {"9E z caron", "\x9E", 0x017E},
            {"9F Y diaeresis", "\x9F", 0x0178},
            {"A0 no-break space", "\xA0", 0x00A0},
            {"C0 A grave", "\xC0", 0x00C0},
            {"E9 e acute", "\xE9", 0x00E9},
            {"FF y diaeresis", "\xFF", 0x00FF},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                // Each byte is decoded on its own, so the whole text must be exactly the one
                // expected code unit.
                CHECK(decode(row.byte, Room).text == std::u16string(1, row.unit));
            }
        }
    }

    TEST_CASE("windows-1252 outside 80 to 9F is Latin-1")
    {
        std::string bytes;
        std::u16string latin1;
        // Collects the 224 bytes outside 80 to 9F, each paired with the code unit of the same
        // value.
        for (int byte = 0; byte < 256; ++byte) {
            if (byte < 0x80 || byte >= 0xA0) {
                bytes += char(byte);
                latin1 += char16_t(byte);
            }
        }
        // Calls the converter directly, so no choice of encoding and no capacity check comes into
        // it.
        CHECK(TextDecoding::Windows1252().toUtf16(bytes) == latin1);
    }

    TEST_CASE("lines and line length")
    {
        for (const DecodeCases::LinesCase &row : DecodeCases::lines) {
            SUBCASE(row.name)
            {
                // Room keeps the code-unit bound out of the way, so only the row's line count and
                // line length decide whether it fits.
                const Decoded decoded
                    = decode(row.bytes, TextCapacity{std::ptrdiff_t(Room), row.lines, row.lineLength});
                CHECK(decoded.failure == (row.fits ? std::nullopt : std::optional(TooLarge)));
            }
        }
    }

    TEST_CASE("capacity")
    {
        for (const DecodeCases::CapacityCase &row : DecodeCases::capacity) {
            SUBCASE(row.name)
            {
                const Decoded decoded = decode(row.bytes, row.capacity);
                // A text exactly at capacity must load with that length; one unit over fails with
                // TooLarge, and then the text is not checked.
                if (row.length <= row.capacity) {
                    CHECK(decoded.failure == std::nullopt);
                    CHECK(decoded.text.size() == row.length);
                } else {
                    CHECK(decoded.failure == TooLarge);
                }
            }
        }
    }

    // The most bytes that can still hold a text of the capacity: 3 a code unit after a mark.
    TEST_CASE("byteLimit")
    {
        // byteLimit must stop at this value instead of wrapping when three times the capacity
        // overflows.
        constexpr std::size_t Most = std::numeric_limits<std::size_t>::max();
        struct Row
        {
            const char *name;
            std::size_t capacity;
            std::size_t limit;
        };
        // While it fits, the limit is 3 × capacity + 3: 0 gives 3, 1 gives 6, 16 MiB gives 48 MiB
        // + 3. (Most − 3) / 3 is the largest capacity whose result does not overflow; one above it
        // yields Most, not a small wrapped number.
        const Row rows[] = {
            {"nothing but a mark", 0, 3},
            {"one code unit", 1, 6},
            {"the text box", std::size_t{16} * 1024 * 1024, std::size_t{48} * 1024 * 1024 + 3},
            {"the largest that does not overflow", (Most - 3) / 3, (Most - 3) / 3 * 3 + 3},
            {"one more stays at the most", (Most - 3) / 3 + 1, Most},
            {"the most", Most, Most},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                CHECK(TextDecoding::byteLimit(row.capacity) == row.limit);
            }
        }
    }

    // A file of byteLimit bytes can hold a text at the capacity; one byte more holds a text
    // too large in every encoding.
    TEST_CASE("byteLimit is tight")
    {
        using DecodeCases::byteString;
        struct Row
        {
            const char *name;
            std::string bytes;
            std::ptrdiff_t overLimit;
        };
        // A capacity of 2 gives a limit of 2 × 3 + 3 = 9 bytes.
        const std::size_t capacity = 2;
        // Each row is limit + overLimit bytes long: the 9-byte rows must load as exactly 2 code
        // units, and each 10-byte row must be refused, whichever encoding decodeText takes it for.
        const Row rows[] = {
            {"at the limit: UTF-8 mark and 3-byte characters", byteString("\xEF\xBB\xBF\xE2\x82\xAC\xE2\x82\xAC"), 0},
            {"at the limit: UTF-8 mark and 3-byte ill-formed sequences",
             byteString("\xEF\xBB\xBF\xF0\x9F\x98\xF0\x9F\x98"), 0},
            {"one over: UTF-8 mark, 3-byte characters and a letter",
             byteString("\xEF\xBB\xBF\xE2\x82\xAC\xE2\x82\xAC"
                        "a"),
             1},
            {"one over: UTF-8 mark, 3-byte ill-formed sequences and a letter",
             byteString("\xEF\xBB\xBF\xF0\x9F\x98\xF0\x9F\x98"
                        "a"),
             1},
            {"one over: 3-byte characters without a mark",
             byteString("\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
                        "a"),
             1},
            {"one over: UTF-16 mark and 4 units",
             byteString("\xFF\xFE"
                        "a\0b\0c\0d\0"),
             1},
            {"one over: windows-1252",
             byteString("caf\xE9"
                        "caf\xE9"
                        "ab"),
             1},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                const auto limit = static_cast<std::ptrdiff_t>(TextDecoding::byteLimit(capacity));
                // If a row's length drifted from limit + overLimit it would prove nothing about
                // tightness, so the subcase stops there.
                REQUIRE(static_cast<std::ptrdiff_t>(row.bytes.size()) == limit + row.overLimit);
                const Decoded decoded = decode(row.bytes, capacity);
                if (row.overLimit == 0) {
                    CHECK(decoded.failure == std::nullopt);
                    CHECK(decoded.text.size() == capacity);
                } else {
                    CHECK(decoded.failure == TooLarge);
                }
            }
        }
    }

    TEST_CASE("failure messages")
    {
        CHECK(TextDecoding::textTooLarge().message() == u"Text exceeds memo capacity");
        // The path is put in double quotes and the system's text follows after a full stop and a
        // space; characters outside ASCII in the path pass through as they are.
        CHECK(TextDecoding::cannotOpenFile(u"/home/ewa/missing.txt", u"No such file or directory").message()
              == u"Cannot open file \"/home/ewa/missing.txt\". No such file or directory");
        CHECK(TextDecoding::cannotOpenFile(u"C:\\Teksty\\Zażółć.txt", u"The system cannot find the file specified.")
                  .message()
              == u"Cannot open file \"C:\\Teksty\\Zażółć.txt\". The system cannot find the file specified.");
    }

    TEST_CASE("a failure's what() is its message in UTF-8")
    {
        // what() returns narrow bytes, so the UTF-16 message is compared after conversion to
        // UTF-8.
        CHECK(std::string(TextDecoding::cannotOpenFile(u"Zażółć.txt", u"Odmowa dostępu").what())
              == "Cannot open file \"Zażółć.txt\". Odmowa dostępu");
    }
}

TEST_SUITE("TextCapacity")
{
    // a b CR LF c d CR LF e f: 10 code units, 3 lines.
    TEST_CASE("the insertion point around a selection")
    {
        const std::u16string_view text = u"ab\r\ncd\r\nef";
        struct Row
        {
            const char *name;
            std::ptrdiff_t start, end;
            InsertionPoint at; // units, lines, lineBefore, lineAfter
        };
        // Selecting 1 to 9 leaves "a" and "f": 2 units on one line, 1 before and 1 after. Removing
        // only the CR LF at 2 to 4 joins "ab" and "cd": 8 units, 2 lines, 2 on each side. A
        // selection beyond the end acts as a point at the end.
        const Row rows[] = {
            {"at the start", 0, 0, {10, 3, 0, 2}},
            {"inside the middle line", 5, 5, {10, 3, 1, 1}},
            {"at a line's end", 6, 6, {10, 3, 2, 0}},
            {"at the end", 10, 10, {10, 3, 2, 0}},
            {"a selection over both line breaks", 1, 9, {2, 1, 1, 1}},
            {"a selection of one line break", 2, 4, {8, 2, 2, 2}},
            {"the whole text", 0, 10, {0, 1, 0, 0}},
            {"beyond the end", 12, 15, {10, 3, 2, 0}},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                // lineBefore and lineAfter count the units of the insertion point's line on either
                // side of the selection; the selection itself is left out of all four counts.
                const InsertionPoint at = insertionPoint(text, row.start, row.end);
                CHECK(at.units == row.at.units);
                CHECK(at.lines == row.at.lines);
                CHECK(at.lineBefore == row.at.lineBefore);
                CHECK(at.lineAfter == row.at.lineAfter);
            }
        }
        // An empty text still counts as one line.
        const InsertionPoint empty = insertionPoint(u"", 0, 0);
        CHECK(empty.units == 0);
        CHECK(empty.lines == 1);
    }

    // What may go in, within 20 code units, 3 lines of at most 6.
    TEST_CASE("what fits at the insertion point, whole")
    {
        const TextCapacity capacity{20, 3, 6};
        const std::u16string_view text = u"abcdef\r\nxy"; // 10 units, 2 lines
        struct Row
        {
            const char *name;
            std::ptrdiff_t start, end;
            std::u16string_view input;
            bool fits;
        };
        // "abcdef" is full at 6, so a letter inserted at 3 makes 7 and is refused, while replacing
        // 3 to 4 keeps 6. At 10, after "xy", 10 units are free: "0123\r\n4567" takes exactly 10,
        // with CR LF counting 2, and leaves a 6-unit line and a 4-unit one. Pasting "\r\n123456"
        // at 2 carries "cdef" onto its last line: 10 units.
        const Row rows[] = {
            {"a letter into a full line", 3, 3, u"z", false},
            {"a letter in place of one of a full line", 3, 4, u"z", true},
            {"a letter into a short line", 10, 10, u"z", true},
            {"a line break, then a line as long as a line may be", 10, 10, u"\r\nuvwxyz", true},
            {"a line break, then a line too long", 10, 10, u"\r\nuvwxyz!", false},
            {"a line break within the lines", 8, 8, u"p\r\nq", true},
            {"a second line break beyond the lines", 8, 8, u"p\r\nq\r\n", false},
            {"as many code units as there is room for", 10, 10, u"0123\r\n4567", true},
            {"one code unit more than there is room for", 10, 10, u"0123\r\n45678", false},
            {"a lone LF counts 2, as the CR LF it becomes", 10, 10, u"0123\n45678", false},
            {"a paste whose last line takes in the rest of the line", 2, 2, u"\r\n123456", false},
            {"a paste in place of the whole text", 0, 10, u"123456\r\n123456\r\nab", true},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                // fits is given the insertion point, not the text, so its judgement rests on those
                // counts alone.
                CHECK(fits(row.input, insertionPoint(text, row.start, row.end), capacity) == row.fits);
            }
        }
    }

    // The measure of the text that an insertion makes, found from the insertion point alone,
    // is that of the text counted whole: the lines around the insertion point are joined
    // with what goes in, every other line is counted once.
    TEST_CASE("an insertion fits the layout's bound as the text it makes does")
    {
        const LayoutCost layout = layoutOf(10, 1, 2, 100, 1, 10, 5);
        // The text holds an empty line and a 23-character run without a space, so the rows touch
        // both the empty-line cost and the unbroken-row cost.
        const std::u16string text = u"one two three four\r\n\r\nfive six\r\nxxxxxxxxxxxxxxxxxxxxxxx";
        struct Row
        {
            const char *name;
            std::ptrdiff_t start, end;
            std::u16string_view input;
        };
        const Row rows[] = {
            {"a letter into the first line", 3, 3, u"s"},
            {"a space that breaks a long run", 40, 40, u" "},
            {"a line break that splits a line", 7, 7, u"\r\n"},
            {"a paste of lines into the empty line", 20, 20, u"a b c d e f g h\r\nijklmnopqrstuvwxyz\r\n"},
            {"in place of the line breaks that held two lines apart", 18, 22, u" "},
            {"in place of everything", 0, std::ptrdiff_t(text.size()), u"\u4e00\u4e8c\u4e09\u56db\u4e94\u516d"},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                const std::u16string made = text.substr(0, std::size_t(row.start)) + std::u16string(row.input)
                    + text.substr(std::size_t(row.end));
                TextCapacity capacity;
                capacity.layout = layout;
                // The bound is the exact cost of the text the edit makes, counted whole by
                // textCost; the estimate from the insertion point must reach it to the unit.
                capacity.layout.most = layout.textCost(made);
                const TextMeasure whole = measure(text, capacity);
                // This insertionPoint overload also takes the capacity and the whole text's
                // measure; fitting returns the measure of the resulting text, or nothing when it
                // does not fit.
                const std::optional<TextMeasure> fitted
                    = fitting(row.input, insertionPoint(text, row.start, row.end, capacity, whole), capacity);
                REQUIRE(fitted);
                CHECK(fitted->lines == measure(made, capacity).lines);
                CHECK(fitted->layoutCost == capacity.layout.most);
                // One below the exact cost the same edit must be refused, with the point now found
                // without the whole measure.
                capacity.layout.most -= 1;
                CHECK_FALSE(fits(row.input, insertionPoint(text, row.start, row.end, capacity), capacity));
            }
        }
    }

    TEST_CASE("what does not fit is refused whole: a key with the beep, anything else with the report")
    {
        // Told records what admit does on refusal: beeps are counted and reported messages are
        // kept in order.
        struct Told : Refusal
        {
            int beeps = 0;
            std::vector<std::u16string> reports;
            void beep() override { ++beeps; }
            void report(const Failure &failure) override { reports.push_back(failure.message()); }
        };
        // Five code units in all, so "abcd" leaves one free at its end.
        const TextCapacity capacity{5};
        const InsertionPoint at = insertionPoint(u"abcd", 4, 4);
        struct Row
        {
            const char *name;
            std::u16string_view input;
            Entry entry;
            bool admitted;
            int beeps;
            std::vector<std::u16string> reports;
        };
        // "e" fits in the one free unit; CR LF and "ef" each need 2. A refused key only beeps and
        // a refused paste only reports TooLarge; inputs that fit trigger neither.
        const Row rows[] = {
            {"a key that fits", u"e", Entry::Typed, true, 0, {}},
            {"a paste that fits", u"e", Entry::Inserted, true, 0, {}},
            {"a key beyond the bound", u"\r\n", Entry::Typed, false, 1, {}},
            {"a paste beyond the bound", u"ef", Entry::Inserted, false, 0, {TooLarge}},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                Told told;
                CHECK(admit(row.input, at, capacity, row.entry, told).has_value() == row.admitted);
                CHECK(told.beeps == row.beeps);
                CHECK(told.reports == row.reports);
            }
        }
    }

    // The text box's layout in Open as when text comes in by hand: a text that costs more
    // than the bound is too large, one that costs the bound loads.
    TEST_CASE("decodeText refuses a text whose layout costs more than the bound")
    {
        // Rows 8 pixels wide with ASCII 1 pixel hold 8 characters, so the long run without a space
        // makes rows that cannot break.
        const LayoutCost layout = layoutOf(8, 1, 0, 50, 1, 4, 1);
        const std::string bytes = "a verse of some words\n\nand a run withoutanyplacetobreakitatall\r\nend";
        TextCapacity capacity{std::ptrdiff_t(Room)};
        capacity.layout = layout;
        // This first decode sets only the layout, and the text it returns is what the bound is
        // then costed from.
        const std::u16string text = TextDecoding::decodeText(bytes, capacity, TextDecoding::Windows1252());
        capacity.layout.most = layout.textCost(text);
        CHECK(decode(bytes, capacity).failure == std::nullopt);
        capacity.layout.most -= 1;
        CHECK(decode(bytes, capacity).failure == TooLarge);
    }

    // Bytes that begin as UTF-8 (an ideograph, after which a row may break) and turn out not
    // to be: the text is the code page's, which lays out otherwise, and only its cost counts.
    // The fuzzer found that the cost of the UTF-8 read so far refused it.
    TEST_CASE("decodeText judges a text that is not UTF-8 by its layout in the code page")
    {
        // The fuzzer's layout.
        const LayoutCost layout = layoutOf(40, 3, 7, 100, 1, 9, 5);
        // The length 19 is passed so that the zero bytes stay part of the string; built from the
        // literal alone it would end at the first zero.
        const std::string bytes("\xE6\xBB\xBF@\0\0\0\0\0\0\0\x01\x19\x19\x19\0\0\n\xFF", 19);
        const std::u16string text
            = TextDecoding::decodeText(bytes, TextCapacity{std::ptrdiff_t(Room)}, TextDecoding::Windows1252());
        // The first three bytes come back as three separate code units, which shows the text was
        // taken in the code page.
        REQUIRE(text.substr(0, 3) == u"\u00E6\u00BB\u00BF");
        TextCapacity capacity{std::ptrdiff_t(Room)};
        capacity.layout = layout;
        // The bound is the code page text's own cost: at that cost the bytes load, and one below
        // they are refused.
        capacity.layout.most = layout.textCost(text);
        CHECK(decode(bytes, capacity).failure == std::nullopt);
        capacity.layout.most -= 1;
        CHECK(decode(bytes, capacity).failure == TooLarge);
    }
}

namespace {

// A file as a toolkit reads it: its bytes, a size the system gives for it, and at most
// `most` bytes a read, as a pipe or a slow disk gives them.
class ScriptedSource final : public TextDecoding::ByteSource
{
public:
    // hint is only what sizeHint reports and may differ from the real length; most caps every
    // read.
    ScriptedSource(std::string bytes, std::size_t hint, std::size_t most)
        : m_bytes(std::move(bytes))
        , m_hint(hint)
        , m_most(most)
    {
    }

    std::size_t sizeHint() const override { return m_hint; }

    std::size_t read(char *buffer, std::size_t count) override
    {
        ++reads;
        // Once reading reaches failAt, while bytes remain, every read throws; the default npos
        // never matches.
        if (failAt == m_at && failAt < m_bytes.size())
            throw Failure(u"Cannot read");
        // The smallest of the request, the per-read cap and what remains; 0 is returned at the
        // end, which is how the end of the bytes shows.
        const std::size_t got = std::min({count, m_most, m_bytes.size() - m_at});
        m_bytes.copy(buffer, got, m_at);
        m_at += got;
        return got;
    }

    // The count of bytes handed out so far, which shows how far a reader went.
    std::size_t served() const { return m_at; }

    int reads = 0;
    std::size_t failAt = std::string::npos;

private:
    std::string m_bytes;
    std::size_t m_hint;
    std::size_t m_most;
    std::size_t m_at = 0;
};

std::optional<std::u16string> readFailure(ScriptedSource &source, std::size_t limit, std::string &bytes)
{
    // bytes is assigned only when readBounded returns; after a throw it keeps its earlier
    // contents.
    return CoreTest::messageThrown<Failure>([&] { bytes = TextDecoding::readBounded(source, limit); });
}

} // namespace

TEST_SUITE("BoundedRead")
{
    // Every byte comes, whatever the size said; one byte over the limit is too large.
    TEST_CASE("every byte up to the limit, whatever the size hint says")
    {
        const std::string text(3000, 'x');
        constexpr std::size_t Any = std::string::npos;
        struct Row
        {
            const char *name;
            std::size_t hint;
            std::size_t most;
            std::size_t limit;
            bool tooLarge;
        };
        // A limit equal to the 3000 bytes loads however wrong the hint is or however few bytes
        // each read gives; a limit of 2999 is refused in each of those cases, and so is a limit of
        // 0.
        const Row rows[] = {
            {"the size as it is", 3000, Any, 3000, false},
            {"a size of 0, as files under /proc say", 0, Any, 3000, false},
            {"a file that grew after its size was taken", 1000, Any, 5000, false},
            {"a file that shrank", 5000, Any, 5000, false},
            {"a few bytes a read", 3000, 7, 3000, false},
            {"one byte over the limit, the size as it is", 3000, Any, 2999, true},
            {"one byte over the limit, a size of 0", 0, Any, 2999, true},
            {"one byte over the limit, a few bytes a read", 0, 7, 2999, true},
            {"a file that grew past the limit", 1000, Any, 2000, true},
            {"a limit of 0", 0, Any, 0, true},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                ScriptedSource source(text, row.hint, row.most);
                std::string bytes;
                const auto failure = readFailure(source, row.limit, bytes);
                if (row.tooLarge) {
                    CHECK(failure == TooLarge);
                } else {
                    CHECK(failure == std::nullopt);
                    CHECK(bytes == text);
                }
            }
        }
    }

    TEST_CASE("an empty file is read as nothing, even at a limit of 0")
    {
        // Nothing over a limit of 0 still loads, and the result replaces the earlier contents.
        ScriptedSource source("", 0, 100);
        std::string bytes = "left over";
        CHECK(readFailure(source, 0, bytes) == std::nullopt);
        CHECK(bytes.empty());
    }

    TEST_CASE("a file whose size is over the limit is not read at all")
    {
        ScriptedSource source(std::string(10, 'x'), 10, 100);
        std::string bytes;
        CHECK(readFailure(source, 9, bytes) == TooLarge);
        // A size hint over the limit is refused before the first read.
        CHECK(source.reads == 0);
    }

    // Past the limit by far, reading stops at the limit and one byte: a file under /dev
    // may never end.
    TEST_CASE("a file without end is read no further than one byte past the limit")
    {
        ScriptedSource source(std::string(std::size_t{1} << 22, 'x'), 0, std::string::npos);
        std::string bytes;
        CHECK(readFailure(source, 1000, bytes) == TooLarge);
        // 1001 is the limit plus one: reading ends as soon as one byte past the limit has arrived.
        CHECK(source.served() == 1001);
    }

    TEST_CASE("a read that fails is the toolkit's failure")
    {
        ScriptedSource source(std::string(100, 'x'), 100, 10);
        source.failAt = 50;
        std::string bytes;
        // The source's own Failure passes out of readBounded with its message unchanged.
        CHECK(readFailure(source, 1000, bytes) == std::u16string(u"Cannot read"));
    }
}
