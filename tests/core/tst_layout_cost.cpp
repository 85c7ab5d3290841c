#include "CoreTest.h"
#include "LayoutCost.h"

#include <string>

namespace {

// Rows of 100 pixels in a face whose ASCII characters are 1 pixel wide and all others 2;
// measuring costs 10 (1000 where the measures are to show), a code unit 1, a code unit of a
// row without a break 10.
LayoutCost face(std::int64_t measure = 10)
{
    LayoutCost layout;
    layout.rowWidth = 100;
    layout.widths.assign(128, 1);
    layout.otherWidth = 2;
    layout.measure = measure;
    layout.unit = 1;
    layout.unbrokenUnit = 10;
    layout.emptyLine = 3;
    return layout;
}

// `units` code units of `word` and a space, again and again.
std::u16string words(std::size_t units, std::u16string_view word = u"word")
{
    std::u16string text;
    while (text.size() < units) {
        text += word;
        text += u' ';
    }
    text.resize(units);
    return text;
}

double ratio(std::int64_t a, std::int64_t b)
{
    return double(a) / double(b);
}

} // namespace

TEST_SUITE("LayoutCost")
{
    TEST_CASE("a line within one row is measured once")
    {
        const LayoutCost layout = face(1000);
        CHECK(layout.lineCost(u"short line") == 1000 + 10);
        CHECK(layout.lineCost(std::u16string(100, u'x')) == 1000 + 100); // as wide as the row
        CHECK(layout.lineCost(u"") == 3);
        // 40 characters of two code units each, 2 pixels wide: 80 pixels.
        std::u16string faces;
        for (int i = 0; i < 40; ++i)
            faces += u"\U0001F600";
        CHECK(layout.lineCost(faces) == 1000 + 80);
    }

    TEST_CASE("a long line costs about the square of its length")
    {
        const LayoutCost layout = face();
        const double grown = ratio(layout.lineCost(words(8000)), layout.lineCost(words(4000)));
        CHECK(grown > 3.6);
        CHECK(grown < 4.2);
    }

    TEST_CASE("a row without a place to break costs as its code units do")
    {
        const LayoutCost layout = face();
        const double dearer = ratio(layout.lineCost(std::u16string(4000, u'x')), layout.lineCost(words(4000)));
        CHECK(dearer > 7);
        CHECK(dearer < 11);
    }

    TEST_CASE("wider characters make more rows")
    {
        const LayoutCost layout = face();
        const double dearer
            = ratio(layout.lineCost(words(4000, u"\u0436\u0436\u0436\u0436")), layout.lineCost(words(4000)));
        CHECK(dearer > 1.6);
        CHECK(dearer < 2.2);
    }

    TEST_CASE("a line may break beside each ideograph")
    {
        const LayoutCost layout = face();
        const std::int64_t ideographs = layout.lineCost(std::u16string(4000, u'\u4e00'));
        CHECK(ideographs < layout.lineCost(std::u16string(4000, u'\u0436')) / 5);
    }

    TEST_CASE("a text costs what its lines cost, whatever their line breaks")
    {
        const LayoutCost layout = face();
        const std::u16string_view lines[] = {u"ab", u"cd", u"", u"ef", u"gh"};
        std::int64_t sum = layout.lineCost(u""); // after the last line break
        for (const std::u16string_view line : lines)
            sum += layout.lineCost(line);
        CHECK(layout.textCost(u"ab\r\ncd\n\ref\rgh\r\n") == sum);
    }
}
