// The pictures and the skin as the window finds them in the resources: glyph shapes and
// colours, icon sizes, and the skin applied to a window laid out like the real one.

#include "Commands.h"
#include "Memo.h"
#include "StatusBar.h"
#include "StyleManager.h"
#include "TrackBar.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QRegularExpression>
#include <QStyleOptionSlider>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString SkinName = QStringLiteral("Smokey Quartz Kamri");
const QRgb GlyphColour = 0x333333;
const QColor Navy(0x00, 0x00, 0x80);

// Where a glyph really draws: alpha of at least one half.
bool isInk(QRgb pixel)
{
    return qAlpha(pixel) >= 128;
}

QImage glyph(const QString &file)
{
    return QImage(QStringLiteral(":/glyphs/") + file).convertToFormat(QImage::Format_ARGB32);
}

int inkInRow(const QImage &image, int y)
{
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        count += isInk(image.pixel(x, y));
    return count;
}

int inkInColumn(const QImage &image, int x)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += isInk(image.pixel(x, y));
    return count;
}

QRect inkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// WCAG 2 relative luminance and contrast ratio.
double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The lowest contrast of colour against any pixel of the area.
double worstContrast(const QImage &image, const QRect &area, const QColor &colour)
{
    double worst = 21;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            worst = std::min(worst, contrast(colour, QColor::fromRgb(image.pixel(x, y))));
    }
    return worst;
}

class ProbeTrackBar : public TrackBar
{
public:
    using TrackBar::TrackBar;
    using TrackBar::initStyleOption;

    QRect handleRect() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    }

    int styleThumbLength() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->pixelMetric(QStyle::PM_SliderLength, &option, this);
    }
};

} // namespace

// Stands in for the program's window: the skin finds it by its class and object names.
class TForm8 : public QWidget
{
    Q_OBJECT

public:
    TForm8()
    {
        setObjectName(QStringLiteral("Form8"));
        setBackgroundRole(QPalette::Button);
        setFixedSize(574, 399);
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(11);
        setFont(font);

        lWord = new QLabel(QStringLiteral("Zorvane"), this);
        lWord->setObjectName(QStringLiteral("lWord"));
        lWord->setGeometry(6, 30, 550, 59);
        lWord->setAlignment(Qt::AlignCenter);
        QFont big(QStringLiteral("Times New Roman"));
        big.setPixelSize(48);
        lWord->setFont(big);

        tbM = addTrackBar(QStringLiteral("tbM"), QRect(7, 123, 549, 30), QSlider::TicksBothSides, 10);
        tbM->setRange(1, 1000);
        tbM->setTickInterval(10);

        Label1 = new QLabel(QStringLiteral("Load or paste your text here"), this);
        Label1->setObjectName(QStringLiteral("Label1"));
        Label1->setGeometry(8, 183, 139, 13);

        m1 = new Memo(this);
        m1->setObjectName(QStringLiteral("m1"));
        m1->setGeometry(6, 202, 550, 119);
        m1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

        btnOpen = new SpeedButton(this);
        btnOpen->setObjectName(QStringLiteral("btnOpen"));
        btnOpen->setGeometry(6, 331, 80, 41);
        btnOpen->setText(QStringLiteral("Open"));

        tbSpeed = addTrackBar(QStringLiteral("tbSpeed"), QRect(356, 332, 200, 28), QSlider::TicksAbove, 15);
        tbSpeed->setRange(200, 1000);
        tbSpeed->setTickInterval(50);

        lWPM = new QLabel(QStringLiteral("Words per minute: 200"), this);
        lWPM->setObjectName(QStringLiteral("lWPM"));
        lWPM->setGeometry(356, 359, 200, 13);
        lWPM->setAlignment(Qt::AlignCenter);

        sb1 = new StatusBar(this);
        sb1->setObjectName(QStringLiteral("sb1"));
        sb1->setGeometry(0, 380, 574, 19);
        sb1->setSizeGripEnabled(false);
        sb1->setSimpleText(u"Dokument /home/reader/text.txt");
    }

    QLabel *lWord;
    ProbeTrackBar *tbM;
    QLabel *Label1;
    Memo *m1;
    SpeedButton *btnOpen;
    ProbeTrackBar *tbSpeed;
    QLabel *lWPM;
    StatusBar *sb1;

private:
    ProbeTrackBar *addTrackBar(const QString &name, const QRect &geometry, QSlider::TickPosition ticks, int thumb)
    {
        auto trackBar = new ProbeTrackBar(this);
        trackBar->setObjectName(name);
        trackBar->setGeometry(geometry);
        trackBar->setTickPosition(ticks);
        trackBar->setThumbLength(thumb);
        return trackBar;
    }
};

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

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

    void skinLoadsWithoutWarnings();
    void skinLeavesFontsAndThumbWidthToTheWindow();
    void skinImagesExist();

    void contrastMeasure_data();
    void contrastMeasure();
    void wordIsNavyOnAPaleGround_data();
    void wordIsNavyOnAPaleGround();
    void textIsReadable_data();
    void textIsReadable();
    void trackBarKeepsItsThumbLength_data();
    void trackBarKeepsItsThumbLength();
    void trackBarDrawsThumbAndTicks_data();
    void trackBarDrawsThumbAndTicks();
    void buttonShowsPressedAndHover();

private:
    std::unique_ptr<TForm8> showSkinnedWindow();
};

void TestResources::initTestCase()
{
    QVERIFY2(TStyleManager::TrySetStyle(SkinName, false), "the skin is missing from the resources");
}

std::unique_ptr<TForm8> TestResources::showSkinnedWindow()
{
    auto window = std::make_unique<TForm8>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

void TestResources::glyphIsDarkGreyOnTransparent_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("open") << QStringLiteral("0-open.png");
    QTest::newRow("stop") << QStringLiteral("1-stop.png");
    QTest::newRow("pause") << QStringLiteral("2-pause.png");
    QTest::newRow("play") << QStringLiteral("3-play.png");
}

void TestResources::glyphIsDarkGreyOnTransparent()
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
            if ((pixel & 0xffffff) != GlyphColour)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is #%3").arg(x).arg(y).arg(pixel & 0xffffff, 6, 16, QLatin1Char('0'))));
            opaque += qAlpha(pixel) == 255;
        }
    }
    QVERIFY2(opaque >= 60, "the glyph draws almost nothing");
    QVERIFY2(transparent >= 26 * 26 / 2, "the glyph fills most of its box");
}

void TestResources::glyphIsCentred_data()
{
    glyphIsDarkGreyOnTransparent_data();
}

void TestResources::glyphIsCentred()
{
    QFETCH(QString, file);
    const QRect ink = inkBounds(glyph(file));
    const QPointF centre = QRectF(ink).center();
    QVERIFY2(std::abs(centre.y() - 13) <= 1, qPrintable(QStringLiteral("centre y %1").arg(centre.y())));
    // A triangle pointing right is set a little right of the middle, where it looks centred.
    QVERIFY2(std::abs(centre.x() - 13) <= 1.5, qPrintable(QStringLiteral("centre x %1").arg(centre.x())));
    QVERIFY2(ink.width() >= 10 && ink.height() >= 10, "too small to read at 26 px");
    QVERIFY2(ink.left() >= 3 && ink.top() >= 3 && ink.right() <= 22 && ink.bottom() <= 22, "crowds its box");
}

void TestResources::ejectIsATriangleOverABar()
{
    const QImage image = glyph(QStringLiteral("0-open.png"));
    const QRect ink = inkBounds(image);

    int y = ink.bottom();
    const int barWidth = inkInRow(image, y);
    int barRows = 0;
    for (; y >= ink.top() && inkInRow(image, y) == barWidth; --y)
        ++barRows;
    QVERIFY2(barRows >= 2, "no bar along the bottom");
    QCOMPARE(barWidth, ink.width());

    int gapRows = 0;
    for (; y >= ink.top() && inkInRow(image, y) == 0; --y)
        ++gapRows;
    QVERIFY2(gapRows >= 1, "no gap between the triangle and the bar");

    // Above the gap the rows narrow towards an apex at the top.
    const int base = y;
    QVERIFY2(base - ink.top() >= 6, "the triangle is too flat");
    for (; y > ink.top(); --y)
        QVERIFY2(inkInRow(image, y - 1) <= inkInRow(image, y), qPrintable(QStringLiteral("row %1 widens upwards").arg(y - 1)));
    QVERIFY(inkInRow(image, ink.top()) * 4 <= inkInRow(image, base));
    QVERIFY(std::abs(inkInRow(image, base) - barWidth) <= 2);
}

void TestResources::stopIsAFilledSquare()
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

void TestResources::pauseIsTwoBarsWithAGap()
{
    const QImage image = glyph(QStringLiteral("2-pause.png"));
    const QRect ink = inkBounds(image);

    QList<int> runWidths;
    bool inRun = false;
    for (int x = ink.left(); x <= ink.right(); ++x) {
        const int height = inkInColumn(image, x);
        QVERIFY2(height == 0 || height == ink.height(), qPrintable(QStringLiteral("column %1 is not a full bar").arg(x)));
        if (height > 0 && !inRun)
            runWidths.append(0);
        if (height > 0)
            ++runWidths.last();
        inRun = height > 0;
    }
    QCOMPARE(runWidths.size(), 2);
    QCOMPARE(runWidths.first(), runWidths.last());
    QCOMPARE(inkInColumn(image, ink.center().x()), 0);
    QVERIFY2(ink.height() >= 2 * runWidths.first(), "the bars are not upright");
}

void TestResources::playIsATrianglePointingRight()
{
    const QImage image = glyph(QStringLiteral("3-play.png"));
    const QRect ink = inkBounds(image);

    for (int x = ink.left(); x < ink.right(); ++x)
        QVERIFY2(inkInColumn(image, x + 1) <= inkInColumn(image, x), qPrintable(QStringLiteral("column %1 grows to the right").arg(x + 1)));
    QVERIFY(inkInColumn(image, ink.right()) * 4 <= inkInColumn(image, ink.left()));
    QCOMPARE(inkInColumn(image, ink.left()), ink.height());

    // Flat on the left and the same above and below the middle.
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        QVERIFY2(isInk(image.pixel(ink.left(), y)), qPrintable(QStringLiteral("row %1").arg(y)));
        QCOMPARE(inkInRow(image, y), inkInRow(image, ink.top() + ink.bottom() - y));
    }
}

void TestResources::iconIsADarkBookOfItsSize_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16 px") << 16;
    QTest::newRow("24 px") << 24;
    QTest::newRow("32 px") << 32;
    QTest::newRow("48 px") << 48;
}

void TestResources::iconIsADarkBookOfItsSize()
{
    QFETCH(int, size);
    const QImage image = QImage(QStringLiteral(":/icons/zorvane-%1.png").arg(size)).convertToFormat(QImage::Format_ARGB32);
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

void TestResources::scalableIconIsAnSvg()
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

    if (!QImageReader::supportedImageFormats().contains("svg"))
        QSKIP("no SVG image plugin here to draw the icon with");
    QImageReader reader(QStringLiteral(":/icons/zorvane.svg"));
    reader.setScaledSize(QSize(64, 64));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(qAlpha(image.pixel(32, 20)), 255);
}

void TestResources::skinLoadsWithoutWarnings()
{
    // A sheet Qt cannot parse is dropped whole, with nothing but a warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("style ?sheet"), QRegularExpression::CaseInsensitiveOption));
    qApp->setStyleSheet(QString());
    QVERIFY(TStyleManager::TrySetStyle(SkinName, false));
    const auto window = showSkinnedWindow();
    QVERIFY(window);
    QVERIFY(!window->grab().isNull());
}

void TestResources::skinLeavesFontsAndThumbWidthToTheWindow()
{
    QString sheet = qApp->styleSheet();
    sheet.remove(QRegularExpression(QStringLiteral(R"(/\*.*?\*/)"), QRegularExpression::DotMatchesEverythingOption));
    QVERIFY(!sheet.isEmpty());

    const QRegularExpression font(QStringLiteral(R"((^|[;{\s])font(-family|-size|-weight|-style)?\s*:)"));
    QVERIFY2(!font.match(sheet).hasMatch(), qPrintable(font.match(sheet).captured()));

    const QRegularExpression handleRule(QStringLiteral(R"(QSlider::handle[^{]*\{([^}]*)\})"));
    const QRegularExpression width(QStringLiteral(R"((^|[;{\s])(min-|max-)?width\s*:)"));
    int handleRules = 0;
    for (const auto &rule : handleRule.globalMatch(sheet)) {
        ++handleRules;
        QVERIFY2(!width.match(rule.captured(1)).hasMatch(), qPrintable(rule.captured()));
    }
    QVERIFY(handleRules > 0);
}

void TestResources::skinImagesExist()
{
    const QRegularExpression url(QStringLiteral(R"(url\(([^)]*)\))"));
    int images = 0;
    for (const auto &match : url.globalMatch(qApp->styleSheet())) {
        ++images;
        const QString path = match.captured(1).trimmed();
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    }
    QVERIFY(images > 0);
}

void TestResources::contrastMeasure_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << Navy << Navy << 1.0;
    QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("navy on white") << Navy << QColor(Qt::white) << 16.0;
}

void TestResources::contrastMeasure()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(std::abs(contrast(a, b) - ratio) < 0.01, qPrintable(QString::number(contrast(a, b))));
}

void TestResources::wordIsNavyOnAPaleGround_data()
{
    QTest::addColumn<QString>("howNavy");
    QTest::newRow("the skin's own colour") << QString();
    QTest::newRow("the label's own sheet") << QStringLiteral("sheet");
    QTest::newRow("the label's palette") << QStringLiteral("palette");
}

void TestResources::wordIsNavyOnAPaleGround()
{
    QFETCH(QString, howNavy);
    const auto window = showSkinnedWindow();
    QVERIFY(window);
    QLabel *lWord = window->lWord;
    if (howNavy == QLatin1String("sheet")) {
        lWord->setStyleSheet(QStringLiteral("color: #000080;"));
    } else if (howNavy == QLatin1String("palette")) {
        QPalette palette = lWord->palette();
        palette.setColor(QPalette::WindowText, Navy);
        lWord->setPalette(palette);
    }

    const QRect area = lWord->geometry();
    // The corners belong to the pane's rounded frame.
    const QRect inside = area.adjusted(3, 3, -3, -3);
    lWord->setText(QStringLiteral("Zorvane"));
    const QImage withWord = window->grab().toImage();
    lWord->clear();
    const QImage ground = window->grab().toImage();

    int navy = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            navy += QColor::fromRgb(withWord.pixel(x, y)) == Navy;
    }
    QVERIFY2(navy >= 200, qPrintable(QStringLiteral("only %1 navy pixels in the word").arg(navy)));

    const double ratio = worstContrast(ground, inside, Navy);
    qInfo("lWord: navy on its ground, contrast %.2f:1 at the ground's darkest pixel", ratio);
    QVERIFY2(ratio >= 7, qPrintable(QString::number(ratio)));
}

void TestResources::textIsReadable_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Label1") << QStringLiteral("Label1");
    QTest::newRow("lWPM") << QStringLiteral("lWPM");
    QTest::newRow("status panel") << QStringLiteral("simplePanel");
    QTest::newRow("text box") << QStringLiteral("m1");
    QTest::newRow("button caption") << QStringLiteral("btnOpen");
}

void TestResources::textIsReadable()
{
    QFETCH(QString, name);
    const auto window = showSkinnedWindow();
    QVERIFY(window);
    auto widget = window->findChild<QWidget *>(name);
    QVERIFY(widget);

    QRect area(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    QColor text;
    if (auto edit = qobject_cast<QPlainTextEdit *>(widget)) {
        text = edit->palette().color(QPalette::Text);
        edit->clear();
        area = QRect(edit->viewport()->mapTo(window.get(), QPoint(0, 0)), edit->viewport()->size());
    } else if (auto button = qobject_cast<QToolButton *>(widget)) {
        text = button->palette().color(QPalette::ButtonText);
        button->setText(QString());
        area.adjust(3, 3, -3, -3);
    } else {
        auto label = qobject_cast<QLabel *>(widget);
        QVERIFY(label);
        text = label->palette().color(QPalette::WindowText);
        label->clear();
    }
    const double ratio = worstContrast(window->grab().toImage(), area, text);
    QVERIFY2(ratio >= 7, qPrintable(QStringLiteral("%1 on its ground: %2:1").arg(text.name()).arg(ratio)));
}

void TestResources::trackBarKeepsItsThumbLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("thumb");
    QTest::newRow("tbM") << QStringLiteral("tbM") << 10;
    QTest::newRow("tbSpeed") << QStringLiteral("tbSpeed") << 15;
}

void TestResources::trackBarKeepsItsThumbLength()
{
    QFETCH(QString, name);
    QFETCH(int, thumb);
    const auto window = showSkinnedWindow();
    QVERIFY(window);
    auto trackBar = window->findChild<ProbeTrackBar *>(name);
    QVERIFY(trackBar);
    QCOMPARE(trackBar->styleThumbLength(), thumb);
    QCOMPARE(trackBar->handleRect().width(), thumb);
}

void TestResources::trackBarDrawsThumbAndTicks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ticksBelow");
    QTest::newRow("tbM") << QStringLiteral("tbM") << true;
    QTest::newRow("tbSpeed") << QStringLiteral("tbSpeed") << false;
}

void TestResources::trackBarDrawsThumbAndTicks()
{
    QFETCH(QString, name);
    QFETCH(bool, ticksBelow);
    const auto window = showSkinnedWindow();
    QVERIFY(window);
    auto trackBar = window->findChild<ProbeTrackBar *>(name);
    QVERIFY(trackBar);
    trackBar->setValue((trackBar->minimum() + trackBar->maximum()) / 2);

    const QImage image = window->grab(trackBar->geometry()).toImage();
    const QRect handle = trackBar->handleRect();
    QVERIFY(handle.height() >= 10);

    // The thumb stands out from the groove it covers: compare it with the groove a quarter
    // of the way along, where nothing but the groove is drawn.
    const QRect elsewhere = handle.translated(-trackBar->width() / 4, 0);
    int differing = 0;
    for (int y = handle.top(); y <= handle.bottom(); ++y) {
        for (int x = 0; x < handle.width(); ++x) {
            const QColor here = QColor::fromRgb(image.pixel(handle.left() + x, y));
            const QColor there = QColor::fromRgb(image.pixel(elsewhere.left() + x, y));
            differing += std::abs(luminance(here) - luminance(there)) > 0.1;
        }
    }
    QVERIFY2(differing * 4 >= handle.width() * handle.height(), qPrintable(QString::number(differing)));

    // Tick marks: pixels in the band beside the thumb clearly darker than the ground there.
    auto darkPixels = [&](int top, int bottom) {
        const QColor ground = QColor::fromRgb(image.pixel(1, top));
        int dark = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = 0; x < image.width(); ++x)
                dark += luminance(QColor::fromRgb(image.pixel(x, y))) < luminance(ground) - 0.15;
        }
        return dark;
    };
    QVERIFY2(darkPixels(0, handle.top() - 1) >= 10, "no ticks above the groove");
    if (ticksBelow)
        QVERIFY2(darkPixels(handle.bottom() + 1, image.height() - 1) >= 10, "no ticks below the groove");
}

void TestResources::buttonShowsPressedAndHover()
{
    const auto window = showSkinnedWindow();
    QVERIFY(window);
    SpeedButton *button = window->btnOpen;
    button->setText(QString());
    const QRect inside = button->geometry().adjusted(3, 3, -3, -3);
    auto meanLuminance = [&] {
        const QImage image = window->grab(inside).toImage();
        double sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                sum += luminance(QColor::fromRgb(image.pixel(x, y)));
        }
        return sum / (image.width() * image.height());
    };

    const double normal = meanLuminance();
    button->setAttribute(Qt::WA_UnderMouse, true);
    const double hover = meanLuminance();
    button->setAttribute(Qt::WA_UnderMouse, false);
    button->setDown(true);
    const double pressed = meanLuminance();

    QVERIFY2(hover > normal + 0.02, qPrintable(QStringLiteral("%1 -> %2").arg(normal).arg(hover)));
    QVERIFY2(pressed < normal - 0.04, qPrintable(QStringLiteral("%1 -> %2").arg(normal).arg(pressed)));
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
