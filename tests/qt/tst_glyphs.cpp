// The glyphs and the icon in the resources: their colours, sizes and shapes.
#include "Application.h"
#include "ImageTestSupport.h"

#include <QFile>
#include <QImageReader>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// The RGB value that every visible glyph pixel must have; alpha is masked off before the
// comparison, so partly transparent edge pixels pass if their colour matches.
const QRgb GlyphColour = 0x333333;

} // namespace

// Qt Test runs each private slot as a test function; a slot ending in _data fills a table, and its
// partner runs once for each row.
class TestGlyphs : public QObject
{
    Q_OBJECT

private slots:
    void glyphIsDarkGreyOnTransparent_data();
    void glyphIsDarkGreyOnTransparent();
    void glyphIsCentred_data();
    void glyphIsCentred();
    void ejectIsATriangleOverABar();
    void stopIsAFilledSquare();
    void pauseIsTwoBarsWithAGap();
    void playIsATrianglePointingRight();
    void iconIsADarkBookOfItsSize_data();
    void iconIsADarkBookOfItsSize();
    void scalableIconIsAnSvg();
};

// One row per glyph resource; glyphIsCentred reuses these rows by calling this function.
void TestGlyphs::glyphIsDarkGreyOnTransparent_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("open") << QStringLiteral("0-open.png");
    QTest::newRow("stop") << QStringLiteral("1-stop.png");
    QTest::newRow("pause") << QStringLiteral("2-pause.png");
    QTest::newRow("play") << QStringLiteral("3-play.png");
}

// Every pixel of the 26 by 26 glyph is checked: fully transparent pixels are counted and skipped,
// and any other pixel fails at once unless its RGB equals GlyphColour.
void TestGlyphs::glyphIsDarkGreyOnTransparent()
{
    QFETCH(QString, file);
    const QImage image = glyph(file);
    QVERIFY2(!image.isNull(), qPrintable(file));
    QCOMPARE(image.size(), QSize(26, 26));

    int transparent = 0;
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0) {
                ++transparent;
                continue;
            }
            // The failure text gives the colour as six hex digits padded with zeros, so a value
            // like 0x0a0b0c reads 0a0b0c, not a0b0c.
            if ((pixel & 0xffffff) != GlyphColour)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is #%3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(pixel & 0xffffff, 6, 16, QLatin1Char('0'))));
            // Only full alpha counts as opaque; antialiased edge pixels pass the colour check but
            // add nothing here.
            opaque += qAlpha(pixel) == 255;
        }
    }
    // At least 60 fully opaque pixels are needed, and at least half of the 676 pixels (26 * 26 / 2
    // = 338) must be fully transparent.
    QVERIFY2(opaque >= 60, "the glyph draws almost nothing");
    QVERIFY2(transparent >= 26 * 26 / 2, "the glyph fills most of its box");
}

void TestGlyphs::glyphIsCentred_data()
{
    glyphIsDarkGreyOnTransparent_data();
}

// The box's middle is 13 on both axes, and the centre of the ink rectangle must lie within 1 px of
// it vertically.
void TestGlyphs::glyphIsCentred()
{
    QFETCH(QString, file);
    const QRect ink = inkBounds(glyph(file));
    // Going through QRectF gives the exact middle of the covered pixels: ink from x 4 with width
    // 19 covers columns 4..22, and its centre is 4 + 9.5 = 13.5, inside the 1.5 px allowed
    // horizontally.
    const QPointF centre = QRectF(ink).center();
    QVERIFY2(std::abs(centre.y() - 13) <= 1, qPrintable(QStringLiteral("centre y %1").arg(centre.y())));
    // A triangle pointing right is set a little right of the middle, where it looks centred.
    QVERIFY2(std::abs(centre.x() - 13) <= 1.5, qPrintable(QStringLiteral("centre x %1").arg(centre.x())));
    QVERIFY2(ink.width() >= 10 && ink.height() >= 10, "too small to read at 26 px");
    // QRect's right and bottom are inclusive, so rows and columns 0..2 and 23..25 must stay empty,
    // a 3 px margin on every side.
    QVERIFY2(ink.left() >= 3 && ink.top() >= 3 && ink.right() <= 22 && ink.bottom() <= 22, "crowds its box");
}

// The ink rows are walked from the bottom up in three phases, and each loop leaves y on the first
// row that breaks its rule: the bar (rows as wide as the bottom row), then the empty gap, then the
// triangle.
void TestGlyphs::ejectIsATriangleOverABar()
{
    const QImage image = glyph(QStringLiteral("0-open.png"));
    const QRect ink = inkBounds(image);

    int y = ink.bottom();
    const int barWidth = inkInRow(image, y);
    int barRows = 0;
    // Counting stops at the first row whose ink differs from the bottom row's; at least two
    // matching rows make a bar.
    for (; y >= ink.top() && inkInRow(image, y) == barWidth; --y)
        ++barRows;
    QVERIFY2(barRows >= 2, "no bar along the bottom");
    // The bar must span the whole ink width, so nothing above it can be wider.
    QCOMPARE(barWidth, ink.width());

    int gapRows = 0;
    for (; y >= ink.top() && inkInRow(image, y) == 0; --y)
        ++gapRows;
    QVERIFY2(gapRows >= 1, "no gap between the triangle and the bar");

    // Above the gap the rows narrow towards an apex at the top.
    const int base = y;
    // base is the first inked row above the gap, the triangle's bottom; a difference of 6 means at
    // least seven rows from apex to base.
    QVERIFY2(base - ink.top() >= 6, "the triangle is too flat");
    // Each row may hold no more ink than the row below it, compared pair by pair from the base up
    // to the top.
    for (; y > ink.top(); --y)
        QVERIFY2(inkInRow(image, y - 1) <= inkInRow(image, y),
                 qPrintable(QStringLiteral("row %1 widens upwards").arg(y - 1)));
    // The apex row may hold at most a quarter of the base's ink (for a base of 16, up to 4
    // pixels), and the base must be within 2 pixels of the bar's width.
    QVERIFY(inkInRow(image, ink.top()) * 4 <= inkInRow(image, base));
    QVERIFY(std::abs(inkInRow(image, base) - barWidth) <= 2);
}

// Every pixel inside the ink rectangle must have alpha 255 and every pixel outside it alpha 0, so
// there are no antialiased edges; with equal sides this is a solid square.
void TestGlyphs::stopIsAFilledSquare()
{
    const QImage image = glyph(QStringLiteral("1-stop.png"));
    const QRect ink = inkBounds(image);
    QCOMPARE(ink.width(), ink.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            QCOMPARE(alpha, ink.contains(x, y) ? 255 : 0);
        }
    }
}

// The ink columns are scanned from left to right; each column must be empty or inked over the full
// ink height, and the width of each run of inked columns is recorded.
void TestGlyphs::pauseIsTwoBarsWithAGap()
{
    const QImage image = glyph(QStringLiteral("2-pause.png"));
    const QRect ink = inkBounds(image);

    QList<int> runWidths;
    bool inRun = false;
    for (int x = ink.left(); x <= ink.right(); ++x) {
        const int height = inkInColumn(image, x);
        QVERIFY2(height == 0 || height == ink.height(),
                 qPrintable(QStringLiteral("column %1 is not a full bar").arg(x)));
        // A run starts on an inked column that follows an empty one, or on the first column; inRun
        // carries the previous column's state.
        if (height > 0 && !inRun)
            runWidths.append(0);
        if (height > 0)
            ++runWidths.last();
        inRun = height > 0;
    }
    // There must be exactly two runs of equal width, and the ink rectangle's middle column must be
    // empty; QRect::center() rounds down, so columns 5..10 give column 7.
    QCOMPARE(runWidths.size(), 2);
    QCOMPARE(runWidths.first(), runWidths.last());
    QCOMPARE(inkInColumn(image, ink.center().x()), 0);
    // Each bar must be at least twice as tall as it is wide; bars 4 columns wide need an ink
    // height of 8 or more.
    QVERIFY2(ink.height() >= 2 * runWidths.first(), "the bars are not upright");
}

// Column heights must never grow from left to right, the rightmost column may hold at most a
// quarter of the leftmost, and the leftmost column fills the whole ink height.
void TestGlyphs::playIsATrianglePointingRight()
{
    const QImage image = glyph(QStringLiteral("3-play.png"));
    const QRect ink = inkBounds(image);

    for (int x = ink.left(); x < ink.right(); ++x)
        QVERIFY2(inkInColumn(image, x + 1) <= inkInColumn(image, x),
                 qPrintable(QStringLiteral("column %1 grows to the right").arg(x + 1)));
    QVERIFY(inkInColumn(image, ink.right()) * 4 <= inkInColumn(image, ink.left()));
    QCOMPARE(inkInColumn(image, ink.left()), ink.height());

    // Flat on the left and the same above and below the middle.
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        // Each row's leftmost ink column must be inked, and row y must match its mirror top +
        // bottom - y; for rows 5..20, row 6 is compared with row 19.
        QVERIFY2(isInk(image.pixel(ink.left(), y)), qPrintable(QStringLiteral("row %1").arg(y)));
        QCOMPARE(inkInRow(image, y), inkInRow(image, ink.top() + ink.bottom() - y));
    }
}

// Each size is loaded from its own resource file, named with the size.
void TestGlyphs::iconIsADarkBookOfItsSize_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16 px") << 16;
    QTest::newRow("24 px") << 24;
    QTest::newRow("32 px") << 32;
    QTest::newRow("48 px") << 48;
}

void TestGlyphs::iconIsADarkBookOfItsSize()
{
    QFETCH(int, size);
    // Every size is converted to the same ARGB32 format before its pixels are read.
    const QImage image
        = QImage(QStringLiteral(":/icons/zorvane-%1.png").arg(size)).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(size, size));

    int opaque = 0;
    int dark = 0;
    int light = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) < 255)
                continue;
            ++opaque;
            const double l = luminance(QColor::fromRgb(pixel));
            dark += l < 0.06;
            light += l > 0.6;
        }
    }
    QVERIFY2(opaque * 2 >= size * size, "the book covers less than half of the icon");
    QVERIFY2(dark * 2 >= opaque, "the cover is not dark");
    QVERIFY2(light >= size / 2, "no light page edge");
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

// The file is first parsed as XML: the root must be svg with exactly that viewBox, and reading on
// to the end must raise no error. Then it must render at 64 by 64 with the pixel at (32, 20) fully
// opaque.
void TestGlyphs::scalableIconIsAnSvg()
{
    QFile file(QStringLiteral(":/icons/zorvane.svg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QLatin1String("svg"));
    QCOMPARE(xml.attributes().value(QLatin1String("viewBox")), QLatin1String("0 0 48 48"));
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    // QImageReader renders SVG only through an image format plugin; this check gives the reason
    // before the read below fails without one.
    QVERIFY2(QImageReader::supportedImageFormats().contains("svg"),
             "no SVG image plugin here to draw the icon with (libqt6svg6, which scripts/setup.sh installs)");
    QImageReader reader(QStringLiteral(":/icons/zorvane.svg"));
    reader.setScaledSize(QSize(64, 64));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(qAlpha(image.pixel(32, 20)), 255);
}

int main(int argc, char *argv[])
{
    // The program's own application object: it changes how the skin reaches the controls.
    Application application(argc, argv);
    // qExec runs every private slot of the test object, taking the command-line arguments, and
    // returns nonzero if any check fails.
    TestGlyphs test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_glyphs.moc"
