// The pictures and the skin as the window finds them in the resources: glyph shapes and
// colours, icon sizes, the skin applied to the program's own window, and the
// contrast of every text of the Open dialog and the message boxes under the skin.

#include "Application.h"
#include "Commands.h"
#include "Memo.h"
#include "StatusBar.h"
#include "StyleManager.h"
#include "TrackBar.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

// The skin every test here runs under. initTestCase and skinLoadsWithoutWarnings apply it through
// TStyleManager, and the contrast tests measure what it draws.
const QString SkinName = QStringLiteral("Smokey Quartz Kamri");
// The one RGB value a glyph's visible pixels may have. Edges are smoothed through alpha alone,
// which glyphIsDarkGreyOnTransparent checks by masking alpha off.
const QRgb GlyphColour = 0x333333;
// Also the text colour wordIsNavyOnAPaleGround looks for. Against white it gives 16:1: blue 128
// has luminance 0.0156, and 1.05 / 0.0656 ≈ 16.0.
const QColor Navy(0x00, 0x00, 0x80);

// Where a glyph really draws: alpha of at least one half.
bool isInk(QRgb pixel)
{
    return qAlpha(pixel) >= 128;
}

// Loads a picture from the :/glyphs/ resources and converts it to ARGB32, so pixel() yields
// non-premultiplied colour with alpha. A missing file gives a null image, which
// glyphIsDarkGreyOnTransparent reports.
QImage glyph(const QString &file)
{
    return QImage(QStringLiteral(":/glyphs/") + file).convertToFormat(QImage::Format_ARGB32);
}

// Counts inked pixels along row y. The shape tests compare these counts between rows to show that
// a triangle narrows or that a bar is level.
int inkInRow(const QImage &image, int y)
{
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        count += isInk(image.pixel(x, y));
    return count;
}

// Counts inked pixels down column x, the vertical counterpart of inkInRow, used for the pause bars
// and the play triangle.
int inkInColumn(const QImage &image, int x)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += isInk(image.pixel(x, y));
    return count;
}

// Smallest rectangle holding every inked pixel, grown by uniting one-pixel rects. An image with no
// ink gives a null QRect, whose width and height are 0.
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
    // Undoes the sRGB curve. Small values are linear: channel 10 gives 0.0392, below 0.04045, so
    // the result is 0.0392 / 12.92 ≈ 0.003. Larger ones go through the 2.4 power.
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    // Weights red, green and blue by the eye's sensitivity. White gives 1 and black 0.
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter over darker, with 0.05 added to both. The result runs from 1 for the same colour to
    // 21 for black on white (1.05 / 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The lowest contrast of colour against any pixel of the area.
double worstContrast(const QImage &image, const QRect &area, const QColor &colour)
{
    // 21 is the highest ratio contrast() can return, so the first pixel always lowers or keeps it.
    // An empty area returns 21.
    double worst = 21;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            worst = std::min(worst, contrast(colour, QColor::fromRgb(image.pixel(x, y))));
    }
    return worst;
}

// Where a control draws text, in a picture of its window.
struct TextSample
{
    // A grab of a whole window. The areas are in this image's coordinates, and a sample of several
    // areas is judged by the worst of them.
    QImage image;
    QList<QRect> areas;
};

// How a text stands out from its ground. The ground of each pixel row is the row's commonest
// colour, the text's colour the pixel that differs most from its row's ground (a fully inked
// stroke), and the ratio the lowest contrast of that colour against the ground of any row.
struct TextContrast
{
    // Infinity so that the first ground measured always becomes the minimum. A sample with no
    // areas keeps it, and verifyContrast then fails on inkPixels instead.
    double ratio = std::numeric_limits<double>::infinity();
    QColor text;
    QColor ground;
    // Pixels whose contrast with their row's ground is at least 1.5:1, a count of how much is
    // drawn at all.
    int inkPixels = 0;
};

// Scans the area row by row. It takes each row's commonest colour as that row's ground, and it
// keeps the single pixel that stands out most from its ground, across all rows, as the text
// colour. A second pass then takes the weakest contrast of that one colour against every row's
// ground. Using the strongest pixel rather than an average keeps smoothed stroke edges out of the
// text colour.
TextContrast measureArea(const QImage &image, const QRect &area)
{
    TextContrast result;
    QList<QColor> grounds;
    double strongest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Colour counts for this row only. Alpha is forced to full, so colours that differ only in
        // alpha count as one.
        QHash<QRgb, int> counts;
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
        // On a tie, the first pair in the hash's iteration order wins, and that order is
        // unspecified.
        const auto commonest = std::max_element(counts.constKeyValueBegin(), counts.constKeyValueEnd(),
                                                [](const auto &a, const auto &b) { return a.second < b.second; });
        const QColor ground = QColor::fromRgb(commonest->first);
        grounds.append(ground);
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = QColor::fromRgb(image.pixel(x, y));
            const double ratio = contrast(pixel, ground);
            // The bool adds 1 when the pixel stands out from its row's ground by 1.5:1 or more.
            result.inkPixels += ratio >= 1.5;
            if (ratio > strongest) {
                strongest = ratio;
                result.text = pixel;
            }
        }
    }
    // Some rows may have a border or a highlight as their ground, and the weakest row sets the
    // figure. For example, black text on rows of #ffffff and of #777777 reports about 4.7 against
    // #777777, not 21 against white.
    for (const QColor &ground : grounds) {
        if (contrast(result.text, ground) < result.ratio) {
            result.ratio = contrast(result.text, ground);
            result.ground = ground;
        }
    }
    return result;
}

// The least readable of the sample's areas.
TextContrast measureText(const TextSample &sample)
{
    // RGB32 drops alpha, so every pixel read is the opaque colour as seen.
    const QImage image = sample.image.convertToFormat(QImage::Format_RGB32);
    TextContrast worst;
    for (const QRect &area : sample.areas) {
        // Clipping to the image keeps pixel() within bounds when an area overhangs the window.
        const TextContrast measured = measureArea(image, area & image.rect());
        // The <= means that among equal ratios the later area wins. Any finite ratio replaces the
        // infinite start.
        if (measured.ratio <= worst.ratio)
            worst = measured;
    }
    return worst;
}

// Areas given in the widget's coordinates, in a picture of its whole window: a control that
// paints no ground of its own shows the window's.
TextSample sampleOf(QWidget *widget, const QList<QRect> &areas)
{
    // The top-level widget that holds this one. For a view inside a popup, that is the popup's
    // window.
    QWidget *window = widget->window();
    // The widget's origin in window coordinates, added to each area. A widget at (40, 120) turns
    // area (2, 3, 50, 10) into (42, 123, 50, 10).
    const QPoint offset = widget->mapTo(window, QPoint(0, 0));
    TextSample sample{window->grab().toImage(), {}};
    for (const QRect &area : areas)
        sample.areas.append(area.translated(offset));
    return sample;
}

QRect inside(const QWidget *widget, int margin)
{
    // Shrinks the widget's own rect by margin on every side, in the widget's coordinates.
    return widget->rect().adjusted(margin, margin, -margin, -margin);
}

int iconWidth(const QAbstractItemView *view)
{
    // A view's own icon size wins. Otherwise the style's small-icon metric for that view is taken.
    if (view->iconSize().isValid())
        return view->iconSize().width();
    return view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
}

// The text part of each item: an item's icon is left out.
TextSample itemsSample(QAbstractItemView *view, const QModelIndexList &indexes)
{
    QList<QRect> areas;
    for (const QModelIndex &index : indexes) {
        // Keeps one pixel in from the cell's edge. Clipping to the viewport means a partly
        // scrolled-out cell is measured only where it shows.
        QRect area = view->visualRect(index).adjusted(1, 1, -1, -1) & view->viewport()->rect();
        // Items with an icon skip the icon's width plus 16 px, so the icon's colours are not taken
        // for text.
        if (!index.data(Qt::DecorationRole).value<QIcon>().isNull())
            area.setLeft(area.left() + iconWidth(view) + 16);
        areas.append(area);
    }
    // The rects are in viewport coordinates, so the viewport is the widget the offset is taken
    // from.
    return sampleOf(view->viewport(), areas);
}

// The box's text field, right of the icon where there is one.
TextSample comboSample(QComboBox *combo)
{
    // Fills the option as the combo box would to paint itself, so the style returns the edit-field
    // rect it actually draws into.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.currentText = combo->currentText();
    option.currentIcon = combo->itemIcon(combo->currentIndex());
    option.iconSize = combo->iconSize();
    QRect area = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // The icon sits at the field's left. Skipping its width plus 4 px leaves only text.
    if (!option.currentIcon.isNull())
        area.setLeft(area.left() + option.iconSize.width() + 4);
    return sampleOf(combo, {area.adjusted(1, 1, -1, -1)});
}

// Each section's label, left of the sort mark.
TextSample headerSample(QHeaderView *header)
{
    QList<QRect> areas;
    for (int section = 0; section < header->count(); ++section) {
        const QString label = header->model()->headerData(section, Qt::Horizontal).toString();
        // The text's advance plus 8 px, but never closer than 4 px to the section's end. For
        // example, a 60 px label in a 50 px section gives 46.
        const int width
            = std::min(header->fontMetrics().horizontalAdvance(label) + 8, header->sectionSize(section) - 4);
        // Starts 2 px into the section and 3 px below the header's top, and also leaves 3 px off
        // the bottom.
        areas.append(QRect(header->sectionViewportPosition(section) + 2, 3, width, header->viewport()->height() - 6));
    }
    return sampleOf(header->viewport(), areas);
}

// A button's caption, drawn without the button's icon so that only text stands on the ground.
TextSample buttonSample(QAbstractButton *button)
{
    // Changes the button for good: the icon is not put back. Every caller here grabs the button
    // only through this function.
    button->setIcon(QIcon());
    return sampleOf(button, {inside(button, 4)});
}

// How a picture stands out: the contrast that at least a stroke's worth of its pixels reach
// against the ground of their row, taken at groundX beside the picture.
double pictureContrast(const QImage &image, const QRect &picture, int groundX)
{
    QList<double> ratios;
    for (int y = picture.top(); y <= picture.bottom(); ++y) {
        // The ground is read once per row, from column groundX, beside the picture on the same
        // rows.
        const QColor ground = QColor::fromRgb(image.pixel(groundX, y));
        for (int x = picture.left(); x <= picture.right(); ++x)
            ratios.append(contrast(QColor::fromRgb(image.pixel(x, y)), ground));
    }
    // Sorted strongest first, so index 19 is the twentieth-best pixel. The figure is reached only
    // if 20 or more pixels reach it. A picture of fewer than 20 pixels gives 1.
    std::sort(ratios.begin(), ratios.end(), std::greater<>());
    return ratios.value(19, 1);
}

// The text of a menu's item, right of the column of check marks and icons.
TextSample menuItemSample(QMenu *menu, QAction *action)
{
    QRect area = menu->actionGeometry(action).adjusted(1, 1, -1, -1);
    // Skips the small-icon size plus 8 px.
    area.setLeft(area.left() + menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu) + 8);
    return sampleOf(menu, {area});
}

// What the style makes of a track bar's thumb, asked the way QSlider asks it.
QStyleOptionSlider sliderOption(const QSlider &slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    // Only layout is asked for, so no sub-control is named as drawn or active.
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider.orientation();
    // Horizontal is flagged in the state as well as in the orientation field.
    if (slider.orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.tickPosition = slider.tickPosition();
    option.tickInterval = slider.tickInterval();
    option.upsideDown = slider.invertedAppearance() != (option.direction == Qt::RightToLeft);
    option.direction = Qt::LeftToRight;
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    return option;
}

// The thumb's rectangle in the slider's own coordinates, as the style lays it out for the current
// position.
QRect handleRect(const QSlider &slider)
{
    const QStyleOptionSlider option = sliderOption(slider);
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
}

// The thumb length the style reports for this slider. trackBarKeepsItsThumbLength compares it with
// handleRect's width.
int styleThumbLength(const QSlider &slider)
{
    const QStyleOptionSlider option = sliderOption(slider);
    return slider.style()->pixelMetric(QStyle::PM_SliderLength, &option, &slider);
}

} // namespace

// A Qt Test object whose private slots run in the order they are declared. Each _data slot fills
// the rows that its test is run once for. The helpers build a fresh skinned window or Open dialog
// for each test and hand ownership back through unique_ptr.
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

    void dialogBoxesAreReadable_data();
    void dialogBoxesAreReadable();
    void dialogViewsAreReadable_data();
    void dialogViewsAreReadable();
    void dialogFieldsAreReadable_data();
    void dialogFieldsAreReadable();
    void dialogButtonsAreReadable_data();
    void dialogButtonsAreReadable();
    void dialogMenuIsReadable_data();
    void dialogMenuIsReadable();
    void dialogMenuShowsItsCheckBox_data();
    void dialogMenuShowsItsCheckBox();
    void dialogToolButtonsStandOut_data();
    void dialogToolButtonsStandOut();
    void messageBoxIsReadable_data();
    void messageBoxIsReadable();

private:
    std::unique_ptr<TForm8> showSkinnedWindow();
    std::unique_ptr<QFileDialog> showSkinnedDialog();

    // Filled in initTestCase with two .txt files and the folder teksty: the three entries that
    // showSkinnedDialog waits for. QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir dialogFolder;
};

void TestResources::initTestCase()
{
    // Applying the skin first gives the application the skin's sheet for every test that follows.
    // The missing-skin case passes true instead and expects a message box.
    QVERIFY2(TStyleManager::TrySetStyle(SkinName, false), "the skin is missing from the resources");

    QVERIFY(dialogFolder.isValid());
    // Both names begin with k, so typing k in the dialog's file-name field has completions to
    // offer.
    for (const char *name : {"krotki.txt", "liczby.txt"}) {
        QFile file(dialogFolder.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("Ala ma kota.\n") > 0);
    }
    // The subfolder is the third row, and it is also the folder put into the dialog's history for
    // the heading row.
    QVERIFY(QDir(dialogFolder.path()).mkdir(QStringLiteral("teksty")));
}

// The program's own window, with a file named in the status bar.
std::unique_ptr<TForm8> TestResources::showSkinnedWindow()
{
    auto window = std::make_unique<TForm8>();
    FormWidgets(*window).sb1->setSimpleText(u"Dokument/home/reader/text.txt");
    window->show();
    // A null return lets the caller fail with QVERIFY rather than grab a window that was never
    // shown.
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

// The Open dialog as the window sets it up, on a folder of two texts and a subfolder.
std::unique_ptr<QFileDialog> TestResources::showSkinnedDialog()
{
    auto dialog = std::make_unique<QFileDialog>();
    // Qt's own widgets are used rather than the platform's dialog, so the skin applies and
    // findChild can reach the named children.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({QStringLiteral("Pliki textowe (*.txt)"), QStringLiteral("Wszystkie pliki (*.*)")});
    dialog->setDirectory(dialogFolder.path());
    dialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    // Waits for the dialog to be active, not just exposed, so it draws in its active colours.
    if (!QTest::qWaitForWindowActive(dialog.get()))
        return nullptr;
    // The dialog reads the folder in the background.
    auto view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    // Three rows: the two files and the folder. Until all three are in, the views would be drawn
    // half empty.
    if (!view || !QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) == 3; }))
        return nullptr;
    return dialog;
}

void TestResources::glyphIsDarkGreyOnTransparent_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("open") << QStringLiteral("0-open.png");
    QTest::newRow("stop") << QStringLiteral("1-stop.png");
    QTest::newRow("pause") << QStringLiteral("2-pause.png");
    QTest::newRow("play") << QStringLiteral("3-play.png");
}

// Every pixel must be fully transparent or exactly GlyphColour at some alpha. The first pixel of
// another colour fails the test with its position and hex value.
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
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is #%3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(pixel & 0xffffff, 6, 16, QLatin1Char('0'))));
            // Only fully opaque pixels count as drawn. Smoothed edge pixels pass the colour check
            // but are not counted.
            opaque += qAlpha(pixel) == 255;
        }
    }
    // At least 60 of the 676 pixels are solid.
    QVERIFY2(opaque >= 60, "the glyph draws almost nothing");
    // At least 338 pixels, half of 676, are fully clear.
    QVERIFY2(transparent >= 26 * 26 / 2, "the glyph fills most of its box");
}

void TestResources::glyphIsCentred_data()
{
    glyphIsDarkGreyOnTransparent_data();
}

void TestResources::glyphIsCentred()
{
    QFETCH(QString, file);
    // An image with no ink gives a null rect, which fails the size check below.
    const QRect ink = inkBounds(glyph(file));
    // QRectF's centre treats the far edge as right + 1. Ink from 3 to 22 is 20 wide and centred at
    // 13.0, the middle of 26 px.
    const QPointF centre = QRectF(ink).center();
    QVERIFY2(std::abs(centre.y() - 13) <= 1, qPrintable(QStringLiteral("centre y %1").arg(centre.y())));
    // A triangle pointing right is set a little right of the middle, where it looks centred.
    QVERIFY2(std::abs(centre.x() - 13) <= 1.5, qPrintable(QStringLiteral("centre x %1").arg(centre.x())));
    QVERIFY2(ink.width() >= 10 && ink.height() >= 10, "too small to read at 26 px");
    // Three clear pixels on each side: columns and rows 0 to 2 and 23 to 25 stay empty.
    QVERIFY2(ink.left() >= 3 && ink.top() >= 3 && ink.right() <= 22 && ink.bottom() <= 22, "crowds its box");
}

void TestResources::ejectIsATriangleOverABar()
{
    const QImage image = glyph(QStringLiteral("0-open.png"));
    const QRect ink = inkBounds(image);

    // Walks upwards from the bottom ink row while rows keep that row's ink count, counting them as
    // the bar.
    int y = ink.bottom();
    const int barWidth = inkInRow(image, y);
    int barRows = 0;
    for (; y >= ink.top() && inkInRow(image, y) == barWidth; --y)
        ++barRows;
    QVERIFY2(barRows >= 2, "no bar along the bottom");
    // The bar spans the whole ink width, so no part of the triangle sticks out past it.
    QCOMPARE(barWidth, ink.width());

    int gapRows = 0;
    for (; y >= ink.top() && inkInRow(image, y) == 0; --y)
        ++gapRows;
    QVERIFY2(gapRows >= 1, "no gap between the triangle and the bar");

    // Above the gap the rows narrow towards an apex at the top.
    const int base = y;
    QVERIFY2(base - ink.top() >= 6, "the triangle is too flat");
    // Each row, from the base up to the apex, must hold no more ink than the row below it.
    for (; y > ink.top(); --y)
        QVERIFY2(inkInRow(image, y - 1) <= inkInRow(image, y),
                 qPrintable(QStringLiteral("row %1 widens upwards").arg(y - 1)));
    // The apex is at most a quarter as wide as the base: a base of 16 allows an apex of 4.
    QVERIFY(inkInRow(image, ink.top()) * 4 <= inkInRow(image, base));
    // The base and the bar match within 2 px.
    QVERIFY(std::abs(inkInRow(image, base) - barWidth) <= 2);
}

void TestResources::stopIsAFilledSquare()
{
    const QImage image = glyph(QStringLiteral("1-stop.png"));
    const QRect ink = inkBounds(image);
    // A square ink box. Every pixel inside is fully opaque and every pixel outside fully clear, so
    // there are no smoothed edges.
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

    // Widths of the runs of inked columns, scanned left to right. A new run starts at each step
    // from an empty column to an inked one.
    QList<int> runWidths;
    bool inRun = false;
    for (int x = ink.left(); x <= ink.right(); ++x) {
        const int height = inkInColumn(image, x);
        // A column is either empty or as tall as the whole ink box, so both bars are upright
        // rectangles of the same height.
        QVERIFY2(height == 0 || height == ink.height(),
                 qPrintable(QStringLiteral("column %1 is not a full bar").arg(x)));
        if (height > 0 && !inRun)
            runWidths.append(0);
        if (height > 0)
            ++runWidths.last();
        inRun = height > 0;
    }
    QCOMPARE(runWidths.size(), 2);
    // Exactly two bars, of equal width, and the middle column of the ink box is empty.
    QCOMPARE(runWidths.first(), runWidths.last());
    QCOMPARE(inkInColumn(image, ink.center().x()), 0);
    // The bars are at least twice as tall as they are wide.
    QVERIFY2(ink.height() >= 2 * runWidths.first(), "the bars are not upright");
}

void TestResources::playIsATrianglePointingRight()
{
    const QImage image = glyph(QStringLiteral("3-play.png"));
    const QRect ink = inkBounds(image);

    // Ink per column never grows from left to right, so the shape narrows to its point.
    for (int x = ink.left(); x < ink.right(); ++x)
        QVERIFY2(inkInColumn(image, x + 1) <= inkInColumn(image, x),
                 qPrintable(QStringLiteral("column %1 grows to the right").arg(x + 1)));
    QVERIFY(inkInColumn(image, ink.right()) * 4 <= inkInColumn(image, ink.left()));
    // The leftmost column is inked over the ink box's full height.
    QCOMPARE(inkInColumn(image, ink.left()), ink.height());

    // Flat on the left and the same above and below the middle.
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        QVERIFY2(isInk(image.pixel(ink.left(), y)), qPrintable(QStringLiteral("row %1").arg(y)));
        // Row y mirrors row top + bottom − y. With ink from 5 to 20, row 6 must equal row 19.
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
            // Partly transparent pixels are edge smoothing and are left out of the colour counts.
            if (qAlpha(pixel) < 255)
                continue;
            ++opaque;
            const double l = luminance(QColor::fromRgb(pixel));
            // Luminance below 0.06 counts as dark, and above 0.6 as light.
            dark += l < 0.06;
            light += l > 0.6;
        }
    }
    // At 16 px, this needs at least 128 opaque pixels, half of them dark, and at least 8 light
    // ones.
    QVERIFY2(opaque * 2 >= size * size, "the book covers less than half of the icon");
    QVERIFY2(dark * 2 >= opaque, "the cover is not dark");
    QVERIFY2(light >= size / 2, "no light page edge");
    // The top-left corner is clear.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void TestResources::scalableIconIsAnSvg()
{
    QFile file(QStringLiteral(":/icons/zorvane.svg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The XML is read through to its end, so a syntax error anywhere surfaces, not only a wrong
    // root element.
    QXmlStreamReader xml(&file);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QLatin1String("svg"));
    QCOMPARE(xml.attributes().value(QLatin1String("viewBox")), QLatin1String("0 0 48 48"));
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    // The XML checks above need no plugin; only drawing the icon does.
    if (!QImageReader::supportedImageFormats().contains("svg"))
        QSKIP("no SVG image plugin here to draw the icon with");
    QImageReader reader(QStringLiteral(":/icons/zorvane.svg"));
    // Drawn at 64 px, so the 48-unit viewBox scales by 4/3. The pixel checked at (32, 20) lies at
    // (24, 15) in viewBox units.
    reader.setScaledSize(QSize(64, 64));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(qAlpha(image.pixel(32, 20)), 255);
}

void TestResources::skinLoadsWithoutWarnings()
{
    // A sheet Qt cannot parse is dropped whole, with nothing but a warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("style ?sheet"), QRegularExpression::CaseInsensitiveOption));
    // Clearing the sheet makes TrySetStyle set it again inside this test, where the warning filter
    // is active. The sheet from initTestCase was set before the filter existed.
    qApp->setStyleSheet(QString());
    QVERIFY(TStyleManager::TrySetStyle(SkinName, false));
    // Showing and grabbing the window applies the sheet to real widgets, which is where a rule
    // that cannot be parsed gets reported.
    const auto window = showSkinnedWindow();
    QVERIFY(window);
    QVERIFY(!window->grab().isNull());
}

void TestResources::skinLeavesFontsAndThumbWidthToTheWindow()
{
    QString sheet = qApp->styleSheet();
    // Comments are removed first, non-greedy and across lines, so words inside them are not taken
    // for properties.
    sheet.remove(QRegularExpression(QStringLiteral(R"(/\*.*?\*/)"), QRegularExpression::DotMatchesEverythingOption));
    QVERIFY(!sheet.isEmpty());

    // Matches font, or font with -family, -size, -weight or -style, as a property name. It must
    // follow the start, a semicolon, a brace or whitespace, so a name like icon-font is not
    // caught.
    const QRegularExpression font(QStringLiteral(R"((^|[;{\s])font(-family|-size|-weight|-style)?\s*:)"));
    QVERIFY2(!font.match(sheet).hasMatch(), qPrintable(font.match(sheet).captured()));

    // Captures the body of each QSlider::handle rule, including rules with a pseudo-state between
    // the name and the brace.
    const QRegularExpression handleRule(QStringLiteral(R"(QSlider::handle[^{]*\{([^}]*)\})"));
    // Matches width, min-width or max-width as a property; height is allowed.
    const QRegularExpression width(QStringLiteral(R"((^|[;{\s])(min-|max-)?width\s*:)"));
    int handleRules = 0;
    for (const auto &rule : handleRule.globalMatch(sheet)) {
        ++handleRules;
        QVERIFY2(!width.match(rule.captured(1)).hasMatch(), qPrintable(rule.captured()));
    }
    // At least one handle rule must exist, so the loop above cannot pass by finding nothing.
    QVERIFY(handleRules > 0);
}

void TestResources::skinImagesExist()
{
    // Captures everything between url( and the first closing parenthesis, trimmed before loading.
    const QRegularExpression url(QStringLiteral(R"(url\(([^)]*)\))"));
    int images = 0;
    for (const auto &match : url.globalMatch(qApp->styleSheet())) {
        ++images;
        const QString path = match.captured(1).trimmed();
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    }
    // A sheet without any url() would pass the loop without checking anything.
    QVERIFY(images > 0);
}

void TestResources::contrastMeasure_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // 21 = 1.05 / 0.05. #767676 has luminance 0.181, so 1.05 / 0.231 ≈ 4.54.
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
    // Within 0.01 of the expected ratio, the precision the expected figures are given to.
    QVERIFY2(std::abs(contrast(a, b) - ratio) < 0.01, qPrintable(QString::number(contrast(a, b))));
}

void TestResources::wordIsNavyOnAPaleGround_data()
{
    QTest::addColumn<QString>("howNavy");
    // An empty tag leaves the label as the skin colours it.
    QTest::newRow("the skin's own colour") << QString();
    QTest::newRow("the label's own sheet") << QStringLiteral("sheet");
    QTest::newRow("the label's palette") << QStringLiteral("palette");
}

void TestResources::wordIsNavyOnAPaleGround()
{
    QFETCH(QString, howNavy);
    const auto window = showSkinnedWindow();
    QVERIFY(window);
    QLabel *lWord = FormWidgets(*window).lWord;
    // A sheet on the label and a palette on the label are two more ways to set its colour. Either
    // way, the word must still come out in navy pixels.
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
    // The same window is grabbed with the word and without it. The first grab counts navy pixels,
    // and the second gives the bare ground.
    lWord->setText(QStringLiteral("Zorvane"));
    const QImage withWord = window->grab().toImage();
    lWord->clear();
    const QImage ground = window->grab().toImage();

    // Only exact navy counts. Smoothed pixels at stroke edges do not, so 200 means solid strokes.
    int navy = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            navy += QColor::fromRgb(withWord.pixel(x, y)) == Navy;
    }
    QVERIFY2(navy >= 200, qPrintable(QStringLiteral("only %1 navy pixels in the word").arg(navy)));

    // The weakest contrast navy would have against any pixel of the bare ground, so a dark spot
    // anywhere inside fails the 7:1.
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

    // The widget's rect in window coordinates. A text box narrows it to its viewport below.
    QRect area(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    QColor text;
    // Each kind takes the colour its palette role says text is drawn in, then loses its text, so
    // only the ground is grabbed.
    if (auto edit = qobject_cast<QPlainTextEdit *>(widget)) {
        text = edit->palette().color(QPalette::Text);
        edit->clear();
        area = QRect(edit->viewport()->mapTo(window.get(), QPoint(0, 0)), edit->viewport()->size());
    } else if (auto button = qobject_cast<QToolButton *>(widget)) {
        text = button->palette().color(QPalette::ButtonText);
        // The ground without the caption and the glyph beside it.
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setText(QString());
        area.adjust(3, 3, -3, -3);
    } else {
        auto label = qobject_cast<QLabel *>(widget);
        QVERIFY(label);
        text = label->palette().color(QPalette::WindowText);
        label->clear();
    }
    // Every pixel of the empty ground must reach 7:1 against that colour.
    const double ratio = worstContrast(window->grab().toImage(), area, text);
    QVERIFY2(ratio >= 7, qPrintable(QStringLiteral("%1 on its ground: %2:1").arg(text.name()).arg(ratio)));
}

void TestResources::trackBarKeepsItsThumbLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("thumb");
    // Expected thumb length in pixels, for each track bar.
    QTest::newRow("tbM") << QStringLiteral("tbM") << 10;
    QTest::newRow("tbSpeed") << QStringLiteral("tbSpeed") << 15;
}

void TestResources::trackBarKeepsItsThumbLength()
{
    QFETCH(QString, name);
    QFETCH(int, thumb);
    const auto window = showSkinnedWindow();
    QVERIFY(window);
    auto trackBar = window->findChild<TrackBar *>(name);
    QVERIFY(trackBar);
    // Both the style's metric and the laid-out handle must give this length.
    QCOMPARE(styleThumbLength(*trackBar), thumb);
    QCOMPARE(handleRect(*trackBar).width(), thumb);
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
    auto trackBar = window->findChild<TrackBar *>(name);
    QVERIFY(trackBar);
    // The middle of the range keeps the handle away from both ends, so the quarter-width shift
    // below stays inside the bar.
    trackBar->setValue((trackBar->minimum() + trackBar->maximum()) / 2);

    // Grabbing just the track bar's geometry gives an image in the track bar's own coordinates,
    // the same as handleRect's.
    const QImage image = window->grab(trackBar->geometry()).toImage();
    const QRect handle = handleRect(*trackBar);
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
    // A quarter of the thumb's pixels must differ by more than 0.1 luminance. A 15-by-20 thumb
    // needs 75 such pixels.
    QVERIFY2(differing * 4 >= handle.width() * handle.height(), qPrintable(QString::number(differing)));

    // Tick marks: pixels in the band beside the thumb clearly darker than the ground there.
    auto darkPixels = [&](int top, int bottom) {
        // The band's ground is read at x = 1 on the band's top row.
        const QColor ground = QColor::fromRgb(image.pixel(1, top));
        int dark = 0;
        // Counts pixels darker than that ground by more than 0.15 luminance.
        for (int y = top; y <= bottom; ++y) {
            for (int x = 0; x < image.width(); ++x)
                dark += luminance(QColor::fromRgb(image.pixel(x, y))) < luminance(ground) - 0.15;
        }
        return dark;
    };
    // The band above the handle's top must hold at least 10 dark pixels.
    QVERIFY2(darkPixels(0, handle.top() - 1) >= 10, "no ticks above the groove");
    // Only the rows with ticksBelow set also check the band under the handle.
    if (ticksBelow)
        QVERIFY2(darkPixels(handle.bottom() + 1, image.height() - 1) >= 10, "no ticks below the groove");
}

void TestResources::buttonShowsPressedAndHover()
{
    const auto window = showSkinnedWindow();
    QVERIFY(window);
    SpeedButton *button = FormWidgets(*window).btnOpen;
    // The caption is removed, so the mean covers the ground alone.
    button->setText(QString());
    // Measured 3 px in from the button's edges.
    const QRect inside = button->geometry().adjusted(3, 3, -3, -3);
    auto meanLuminance = [&] {
        const QImage image = window->grab(inside).toImage();
        double sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                sum += luminance(QColor::fromRgb(image.pixel(x, y)));
        }
        // Mean luminance over the grabbed area.
        return sum / (image.width() * image.height());
    };

    const double normal = meanLuminance();
    // WA_UnderMouse makes the style draw the hover state without moving the real pointer. It is
    // cleared before pressing, so the pressed figure is not mixed with hover.
    button->setAttribute(Qt::WA_UnderMouse, true);
    const double hover = meanLuminance();
    button->setAttribute(Qt::WA_UnderMouse, false);
    button->setDown(true);
    const double pressed = meanLuminance();

    // Hover must lighten the mean by more than 0.02, and pressing must darken it by more than
    // 0.04.
    QVERIFY2(hover > normal + 0.02, qPrintable(QStringLiteral("%1 -> %2").arg(normal).arg(hover)));
    QVERIFY2(pressed < normal - 0.04, qPrintable(QStringLiteral("%1 -> %2").arg(normal).arg(pressed)));
}

namespace {

// The ratio text must reach in the dialog and message-box tests. Pictures there are held to 3:1
// instead.
const double ReadableText = 4.5;

// Records the figure and fails below the minimum, or where nothing stands out at all.
void verifyContrast(const TextSample &sample, double minimum)
{
    // The figure is printed through qInfo even on a pass, tagged with the data row's name.
    const TextContrast measured = measureText(sample);
    const QString figure = QStringLiteral("%1 on %2, %3:1, %4 ink pixels")
                               .arg(measured.text.name(), measured.ground.name())
                               .arg(measured.ratio, 0, 'f', 2)
                               .arg(measured.inkPixels);
    qInfo("%s: %s", QTest::currentDataTag(), qPrintable(figure));
    // An area where nothing is drawn could still report a high or infinite ratio. At least 10
    // pixels at 1.5:1 show that text was drawn there.
    QVERIFY2(measured.inkPixels >= 10, qPrintable(QStringLiteral("nothing drawn: ") + figure));
    QVERIFY2(measured.ratio >= minimum, qPrintable(figure));
}

// A window of our own takes the focus, so that the dialog draws itself as inactive.
std::unique_ptr<QWidget> activateOtherWindow()
{
    // A plain 100-by-100 widget. Showing and activating it takes activation away from the dialog.
    // A null return lets the caller fail.
    auto other = std::make_unique<QWidget>();
    other->resize(100, 100);
    other->show();
    other->activateWindow();
    if (!QTest::qWaitForWindowActive(other.get()))
        return nullptr;
    return other;
}

} // namespace

void TestResources::dialogBoxesAreReadable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("state");
    // Each of the two combo boxes in four states gives 8 rows, plus the heading row.
    for (const auto &[box, name] : {std::pair("Look in", "lookInCombo"), std::pair("Files of type", "fileTypeCombo")}) {
        for (const char *state : {"normal", "disabled", "list", "highlighted in the list"})
            QTest::addRow("%s box, %s", box, state) << QString::fromLatin1(name) << QString::fromLatin1(state);
    }
    // "Recent Places": an entry that cannot be chosen.
    QTest::newRow("Look in box, heading in the list") << QStringLiteral("lookInCombo") << QStringLiteral("heading");
}

void TestResources::dialogBoxesAreReadable()
{
    QFETCH(QString, name);
    QFETCH(QString, state);
    const auto dialog = showSkinnedDialog();
    QVERIFY(dialog);
    auto box = dialog->findChild<QComboBox *>(name);
    QVERIFY(box);

    // The closed box: its edit field, enabled or not.
    if (state == QLatin1String("normal") || state == QLatin1String("disabled")) {
        box->setEnabled(state == QLatin1String("normal"));
        verifyContrast(comboSample(box), ReadableText);
        return;
    }
    // The heading comes with the folders of the dialog's history; none is kept between runs.
    if (state == QLatin1String("heading"))
        dialog->setHistory({dialogFolder.filePath(QStringLiteral("teksty"))});
    // The popup opens only after any history is set, so its list holds the heading.
    box->showPopup();
    QAbstractItemView *list = box->view();
    // The list lives in a popup window, which must be on screen before it can be grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    // The list highlights the box's current entry.
    const int current = box->currentIndex();
    // For "list", any row other than the current one, so the entry is drawn unhighlighted: 1 when
    // the current row is 0, otherwise 0. For "highlighted", the current row.
    int row = state == QLatin1String("list") ? (current == 0 ? 1 : 0) : current;
    if (state == QLatin1String("heading")) {
        row = -1;
        // Finds the first entry lacking ItemIsEnabled. If there is none, row stays −1, the index
        // is invalid and the check below fails.
        for (int entry = 0; entry < box->count() && row < 0; ++entry) {
            if (!(box->model()->flags(box->model()->index(entry, box->modelColumn())) & Qt::ItemIsEnabled))
                row = entry;
        }
    }
    const QModelIndex entry = box->model()->index(row, box->modelColumn(), box->rootModelIndex());
    QVERIFY(entry.isValid());
    // Grabbed while the popup is open; it is measured only after the popup is hidden.
    const TextSample sample = itemsSample(list, {entry});
    box->hidePopup();
    verifyContrast(sample, ReadableText);
}

void TestResources::dialogViewsAreReadable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("state");
    // Three views in three states give nine rows, then come two header rows.
    for (const auto &[view, name] :
         {std::pair("file list", "treeView"), std::pair("file icons", "listView"), std::pair("places", "sidebar")}) {
        for (const char *state : {"item", "selected item", "selected item, window inactive"})
            QTest::addRow("%s, %s", view, state) << QString::fromLatin1(name) << QString::fromLatin1(state);
    }
    QTest::newRow("file list header") << QStringLiteral("treeView") << QStringLiteral("header");
    QTest::newRow("file list header, window inactive")
        << QStringLiteral("treeView") << QStringLiteral("header, window inactive");
}

void TestResources::dialogViewsAreReadable()
{
    QFETCH(QString, name);
    QFETCH(QString, state);
    const auto dialog = showSkinnedDialog();
    QVERIFY(dialog);
    auto view = dialog->findChild<QAbstractItemView *>(name);
    QVERIFY(view);
    // The icon view is shown only in List mode; the dialog starts in Detail.
    if (name == QLatin1String("listView"))
        dialog->setViewMode(QFileDialog::List);

    std::unique_ptr<QWidget> other;
    // The other window must stay shown until the grab, so it is kept in other until the test ends.
    if (state.endsWith(QLatin1String("window inactive"))) {
        other = activateOtherWindow();
        QVERIFY(other);
    }
    if (state.startsWith(QLatin1String("header"))) {
        auto tree = qobject_cast<QTreeView *>(view);
        QVERIFY(tree);
        // Header labels are measured on the tree's header widget.
        verifyContrast(headerSample(tree->header()), ReadableText);
        return;
    }

    // The last entry is a file, which has text in every column.
    const QModelIndex root = view->rootIndex();
    // At least two rows are needed, so the last row is not also row 0, which the unselected case
    // makes current.
    const int last = view->model()->rowCount(root) - 1;
    QVERIFY(last >= 1);
    QModelIndexList row;
    for (int column = 0; column < view->model()->columnCount(root); ++column) {
        const QModelIndex index = view->model()->index(last, column, root);
        // Hidden columns have an empty visual rect and are left out.
        if (!view->visualRect(index).isEmpty())
            row.append(index);
    }
    QVERIFY(!row.isEmpty());
    if (state.startsWith(QLatin1String("selected"))) {
        // Makes the row current and selects the whole row.
        view->selectionModel()->setCurrentIndex(row.constFirst(),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        view->selectionModel()->clearSelection();
        // No selection, and the current index moves to row 0 without selecting it, so the measured
        // row has neither state.
        view->selectionModel()->setCurrentIndex(view->model()->index(0, 0, root), QItemSelectionModel::NoUpdate);
    }
    verifyContrast(itemsSample(view, row), ReadableText);
}

void TestResources::dialogFieldsAreReadable_data()
{
    QTest::addColumn<QString>("state");
    for (const char *state : {"typed", "selected", "disabled", "suggestion", "highlighted suggestion"})
        QTest::addRow("file name, %s", state) << QString::fromLatin1(state);
    QTest::newRow("labels") << QStringLiteral("labels");
}

void TestResources::dialogFieldsAreReadable()
{
    QFETCH(QString, state);
    const auto dialog = showSkinnedDialog();
    QVERIFY(dialog);
    auto edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);

    if (state == QLatin1String("labels")) {
        // The three labels go into one sample, so the least readable of them decides the result.
        QList<QRect> areas;
        for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
            auto label = dialog->findChild<QLabel *>(QString::fromLatin1(name));
            QVERIFY(label);
            areas.append(QRect(label->mapTo(dialog.get(), QPoint(0, 0)), label->size()));
        }
        verifyContrast(sampleOf(dialog.get(), areas), ReadableText);
        return;
    }
    // The field gets the focus before text is typed or set.
    edit->setFocus();
    if (state.contains(QLatin1String("suggestion"))) {
        // The dialog offers the names that begin with what is typed.
        QTest::keyClicks(edit, QStringLiteral("k"));
        QAbstractItemView *popup = edit->completer() ? edit->completer()->popup() : nullptr;
        QVERIFY(popup);
        // The completion popup does not appear at once, so the check is retried until it is shown
        // with at least one row.
        QTRY_VERIFY(popup->isVisible() && popup->model()->rowCount() >= 1);
        const QModelIndex first = popup->model()->index(0, 0);
        // Only the highlighted case makes the first row current.
        if (state.startsWith(QLatin1String("highlighted")))
            popup->setCurrentIndex(first);
        verifyContrast(itemsSample(popup, {first}), ReadableText);
        return;
    }
    // The text alone: a selection's ground is its highlight, not the field around it.
    edit->setText(QStringLiteral("krotki.txt"));
    edit->setCursorPosition(0);
    // Cursor rectangles at the start and the end of the text give its left and right edges. The
    // area runs 2 px inside them horizontally and 1 px inside vertically: cursors centred at x 4
    // and 70 give columns 6 to 68.
    const QRect start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // Moves the cursor to the end without selecting.
    edit->end(false);
    const QRect text(
        QPoint(start.center().x() + 2, start.top() + 1),
        QPoint(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() - 2, start.bottom() - 1));
    // Selecting and disabling come after the geometry is read, so the area is the text's place in
    // every state.
    if (state == QLatin1String("selected"))
        edit->selectAll();
    edit->setEnabled(state != QLatin1String("disabled"));
    verifyContrast(sampleOf(edit, {text}), ReadableText);
}

void TestResources::dialogButtonsAreReadable_data()
{
    // Open is tested in three states and Cancel in two. The button is stored as the int of its
    // StandardButton and cast back in the test.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("state");
    // Hovering lightens a button's ground; pressing darkens it.
    for (const char *state : {"normal", "disabled", "pressed"})
        QTest::addRow("Open, %s", state) << int(QDialogButtonBox::Open) << QString::fromLatin1(state);
    for (const char *state : {"normal", "pressed"})
        QTest::addRow("Cancel, %s", state) << int(QDialogButtonBox::Cancel) << QString::fromLatin1(state);
}

void TestResources::dialogButtonsAreReadable()
{
    QFETCH(int, button);
    QFETCH(QString, state);
    const auto dialog = showSkinnedDialog();
    QVERIFY(dialog);
    auto buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    QPushButton *pushButton = buttons->button(QDialogButtonBox::StandardButton(button));
    QVERIFY(pushButton);
    auto edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);

    // Open waits for a file name.
    edit->setText(state == QLatin1String("disabled") ? QString() : QStringLiteral("krotki.txt"));
    // Open is expected to be enabled exactly when a name is typed; this is checked before
    // measuring.
    QCOMPARE(pushButton->isEnabled(), state != QLatin1String("disabled"));
    // setDown draws the pressed state without clicking the button.
    pushButton->setDown(state == QLatin1String("pressed"));
    verifyContrast(buttonSample(pushButton), ReadableText);
}

void TestResources::dialogMenuIsReadable_data()
{
    QTest::addColumn<QString>("state");
    for (const char *state : {"item", "disabled item", "highlighted item", "highlighted disabled item"})
        QTest::newRow(state) << QString::fromLatin1(state);
}

void TestResources::dialogMenuIsReadable()
{
    QFETCH(QString, state);
    const auto dialog = showSkinnedDialog();
    QVERIFY(dialog);
    auto view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(view);

    // Row 2, the last of the folder's three entries.
    const QModelIndex file = view->model()->index(2, 0, view->rootIndex());
    QVERIFY(file.isValid());

    TextSample sample;
    bool shown = false;
    // The zero timer has to find the context menu already open, as the popup window active while
    // the emit below runs. If it finds none, shown stays false and the test fails. The sample is
    // taken here because the menu is gone once it closes.
    QTimer::singleShot(0, dialog.get(), [&] {
        auto menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = true;
        // The dialog disables Rename, the first item, in a folder we may not write to; here
        // the test disables it.
        const QList<QAction *> items = menu->actions();
        // The first item for the disabled states, the last otherwise. value() gives null for an
        // empty menu, and then nothing is sampled.
        QAction *item = items.value(state.contains(QLatin1String("disabled")) ? 0 : items.size() - 1);
        if (item && QTest::qWaitForWindowExposed(menu)) {
            // The item's enabled state is set explicitly in every case, not only the disabled
            // ones.
            item->setEnabled(!state.contains(QLatin1String("disabled")));
            if (state.startsWith(QLatin1String("highlighted")))
                menu->setActiveAction(item);
            sample = menuItemSample(menu, item);
        }
        // Closing ends the menu, so the emit returns. It also runs when nothing was sampled, which
        // leaves areas empty for the check below.
        menu->close();
    });
    // The point is the centre of the file row, in viewport coordinates.
    emit view->customContextMenuRequested(view->visualRect(file).center());
    QTRY_VERIFY(shown);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY2(!sample.areas.isEmpty(), "the menu has no such item");
    verifyContrast(sample, ReadableText);
}

void TestResources::dialogMenuShowsItsCheckBox_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("unticked") << false;
    QTest::newRow("ticked") << true;
}

// Show hidden files is ticked or not: its box is a picture, which needs 3:1 on the menu.
void TestResources::dialogMenuShowsItsCheckBox()
{
    QFETCH(bool, ticked);
    const auto dialog = showSkinnedDialog();
    QVERIFY(dialog);
    auto view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(view);

    double reached = 0;
    bool found = false;
    QTimer::singleShot(0, dialog.get(), [&] {
        auto menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        const QList<QAction *> items = menu->actions();
        // The first checkable action in the menu.
        const auto item
            = std::find_if(items.begin(), items.end(), [](QAction *action) { return action->isCheckable(); });
        found = item != items.end() && QTest::qWaitForWindowExposed(menu);
        if (found) {
            const QRect geometry = menu->actionGeometry(*item);
            // A 22 px column starting 2 px in from the item's left edge, one pixel in from its top
            // and bottom.
            const QRect column(geometry.left() + 2, geometry.top() + 1, 22, geometry.height() - 2);
            (*item)->setChecked(false);
            // Grabbed unticked first; the ticked case compares against this grab.
            const QImage empty = menu->grab().toImage();
            if (!ticked) {
                // The box against the menu's ground at its left edge.
                reached = pictureContrast(empty, column, geometry.left() + 1);
            } else {
                // The tick against the empty box under it.
                (*item)->setChecked(true);
                const QImage tick = menu->grab().toImage();
                QList<double> ratios;
                // Pixel by pixel, the ticked grab against the unticked one.
                for (int y = column.top(); y <= column.bottom(); ++y) {
                    for (int x = column.left(); x <= column.right(); ++x)
                        ratios.append(contrast(QColor::fromRgb(tick.pixel(x, y)), QColor::fromRgb(empty.pixel(x, y))));
                }
                std::sort(ratios.begin(), ratios.end(), std::greater<>());
                // The tenth-strongest change is the figure, so at least 10 pixels must reach 3:1.
                // A column of fewer than 10 pixels gives 1.
                reached = ratios.value(9, 1);
            }
        }
        menu->close();
    });
    // The click point is the middle of the viewport, 5 px above its bottom edge.
    emit view->customContextMenuRequested(QPoint(view->viewport()->width() / 2, view->viewport()->height() - 5));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY2(found, "no menu with a check box");
    qInfo("%s: %.2f:1", QTest::currentDataTag(), reached);
    QVERIFY2(reached >= 3, qPrintable(QString::number(reached)));
}

void TestResources::dialogToolButtonsStandOut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");
    for (const char *name :
         {"backButton", "forwardButton", "toParentButton", "newFolderButton", "listModeButton", "detailModeButton"}) {
        // Six buttons, each enabled and disabled, give 12 rows.
        QTest::addRow("%s", name) << QString::fromLatin1(name) << true;
        QTest::addRow("%s, disabled", name) << QString::fromLatin1(name) << false;
    }
}

// The dialog's tool buttons show pictures, not text: a picture needs 3:1 against its ground.
void TestResources::dialogToolButtonsStandOut()
{
    QFETCH(QString, name);
    QFETCH(bool, enabled);
    const auto dialog = showSkinnedDialog();
    QVERIFY(dialog);
    auto button = dialog->findChild<QToolButton *>(name);
    QVERIFY(button);
    button->setEnabled(enabled);

    // The icon-size square is centred on the button, then moved into dialog coordinates, where the
    // grab is taken.
    QRect picture(QPoint(0, 0), button->iconSize());
    picture.moveCenter(button->rect().center());
    picture.translate(button->mapTo(dialog.get(), QPoint(0, 0)));
    // The button's ground just inside its border.
    const double reached
        = pictureContrast(dialog->grab().toImage(), picture, button->mapTo(dialog.get(), QPoint(3, 0)).x());
    // The figure is the one that at least 20 of the picture's pixels reach, as pictureContrast
    // sorts them.
    qInfo("%s: %.2f:1 in 20 pixels", QTest::currentDataTag(), reached);
    QVERIFY2(reached >= 3, qPrintable(QString::number(reached)));
}

void TestResources::messageBoxIsReadable_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("part");
    for (const char *box : {"error report", "style not found"}) {
        for (const char *part : {"text", "button", "pressed button"})
            QTest::addRow("%s, %s", box, part) << QString::fromLatin1(box) << QString::fromLatin1(part);
    }
}

void TestResources::messageBoxIsReadable()
{
    QFETCH(QString, box);
    QFETCH(QString, part);
    TextSample sample;
    bool shown = false;
    // The timer must find the message box as the active modal widget while the call below waits on
    // it. done(0) ends the box, so the call returns.
    QTimer::singleShot(0, qApp, [&] {
        auto messageBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!messageBox)
            return;
        shown = true;
        if (QTest::qWaitForWindowExposed(messageBox)) {
            // The first of the box's buttons; buttonSample clears its icon.
            QAbstractButton *button = messageBox->buttons().constFirst();
            if (part == QLatin1String("text")) {
                auto label = messageBox->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                // The label's whole rect, margins included. Each row's ground is its commonest
                // colour, so blank margins do not lower the figure.
                sample = sampleOf(label, {label->rect()});
            } else {
                button->setDown(part == QLatin1String("pressed button"));
                sample = buttonSample(button);
            }
        }
        messageBox->done(0);
    });
    // Both branches are expected to bring up a modal message box. A skin name missing from the
    // resources makes TrySetStyle fail, and with true it reports the failure in such a box.
    if (box == QLatin1String("error report"))
        Application::errorReport().reportMessage(u"Cannot open file \"/home/reader/text.txt\". Permission denied");
    else
        QVERIFY(!TStyleManager::TrySetStyle(QStringLiteral("No Such Skin"), true));
    // Stays false when no modal message box was active as the timer fired.
    QVERIFY(shown);
    QVERIFY(!sample.areas.isEmpty());
    verifyContrast(sample, ReadableText);
}

int main(int argc, char *argv[])
{
    // The program's own application object: it changes how the skin reaches the controls.
    Application application(argc, argv);
    // qExec reads the test's own command-line options, such as the name of a single test function
    // to run.
    TestResources test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_resources.moc"
