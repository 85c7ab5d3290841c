// The skin applied to the program's own window: a sheet Qt takes whole, fonts and the
// thumb's width left to the window, its images, the word and the texts readable on their
// grounds, and the track bars and buttons as the skin draws them.
#include "Application.h"
#include "ImageTestSupport.h"
#include "StyleManager.h"
#include "TrackBar.h"
#include "WindowTestSupport.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <memory>

class TestSkin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void skinLoadsWithoutWarnings();
    void skinLeavesFontsAndThumbWidthToTheWindow();
    void skinImagesExist();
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
    // Each test builds and owns its own window, and it is destroyed when the test function
    // returns. A null result means the window was never exposed, and every caller checks for this
    // with QVERIFY before grabbing.
    std::unique_ptr<TForm8> showSkinnedWindow();
};

void TestSkin::initTestCase()
{
    // Qt Test runs this before the first test. If the skin cannot be set, every test function is
    // skipped. The later tests read qApp->styleSheet() and expect the skin's sheet to be there.
    QVERIFY2(TStyleManager::TrySetStyle(SkinName, false), "the skin is missing from the resources");
}

// The program's own window, with a file named in the status bar.
std::unique_ptr<TForm8> TestSkin::showSkinnedWindow()
{
    auto window = std::make_unique<TForm8>();
    FormWidgets(*window).sb1->setSimpleText(u"Dokument/home/reader/text.txt");
    window->show();
    // Waiting for exposure means the window is mapped and laid out, so grab() paints real geometry
    // and colours.
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

void TestSkin::skinLoadsWithoutWarnings()
{
    // A sheet Qt cannot parse is dropped whole, with nothing but a warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("style ?sheet"), QRegularExpression::CaseInsensitiveOption));
    // Clearing the sheet first makes the skin's sheet be applied anew inside this test, after the
    // warning filter above has been installed.
    qApp->setStyleSheet(QString());
    QVERIFY(TStyleManager::TrySetStyle(SkinName, false));
    // Showing and grabbing a window polishes and paints real widgets with the sheet. Any warning
    // raised at that stage also falls inside the filter.
    const auto window = showSkinnedWindow();
    QVERIFY(window);
    QVERIFY(!window->grab().isNull());
}

void TestSkin::skinLeavesFontsAndThumbWidthToTheWindow()
{
    QString sheet = qApp->styleSheet();
    // The non-greedy match with DotMatchesEverything removes multi-line comments one at a time.
    // This way a "font:" that appears only inside a comment does not fail the check.
    sheet.remove(QRegularExpression(QStringLiteral(R"(/\*.*?\*/)"), QRegularExpression::DotMatchesEverythingOption));
    // An empty sheet would let both searches below pass without checking anything.
    QVERIFY(!sheet.isEmpty());

    // The property must follow the start, a ';', a '{' or whitespace, then optionally one of the
    // four suffixes, then a colon. So "font-size :" matches, while "font-variant:" does not,
    // because "-variant" is not followed by a colon.
    const QRegularExpression font(QStringLiteral(R"((^|[;{\s])font(-family|-size|-weight|-style)?\s*:)"));
    QVERIFY2(!font.match(sheet).hasMatch(), qPrintable(font.match(sheet).captured()));

    // Group 1 is the body of each rule whose selector starts with QSlider::handle, including
    // pseudo-states such as ":hover". The body runs up to the first closing brace.
    const QRegularExpression handleRule(QStringLiteral(R"(QSlider::handle[^{]*\{([^}]*)\})"));
    // "border-width:" is not matched, because the '-' before "width" is not in the allowed class.
    // "min-width:" and "max-width:" are matched.
    const QRegularExpression width(QStringLiteral(R"((^|[;{\s])(min-|max-)?width\s*:)"));
    int handleRules = 0;
    for (const auto &rule : handleRule.globalMatch(sheet)) {
        ++handleRules;
        QVERIFY2(!width.match(rule.captured(1)).hasMatch(), qPrintable(rule.captured()));
    }
    // At least one handle rule must exist, or the width check above would prove nothing.
    QVERIFY(handleRules > 0);
}

void TestSkin::skinImagesExist()
{
    // Group 1 is everything between "url(" and the first ')'. It is trimmed below and then loaded
    // as an image path.
    const QRegularExpression url(QStringLiteral(R"(url\(([^)]*)\))"));
    int images = 0;
    for (const auto &match : url.globalMatch(qApp->styleSheet())) {
        ++images;
        const QString path = match.captured(1).trimmed();
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    }
    QVERIFY(images > 0);
}

void TestSkin::wordIsNavyOnAPaleGround_data()
{
    QTest::addColumn<QString>("howNavy");
    // An empty value leaves the label coloured only by the skin. The other two rows override the
    // colour through the label's own sheet or its palette, and all three rows must still come out
    // navy.
    QTest::newRow("the skin's own colour") << QString();
    QTest::newRow("the label's own sheet") << QStringLiteral("sheet");
    QTest::newRow("the label's palette") << QStringLiteral("palette");
}

void TestSkin::wordIsNavyOnAPaleGround()
{
    QFETCH(QString, howNavy);
    const auto window = showSkinnedWindow();
    QVERIFY(window);
    QLabel *lWord = FormWidgets(*window).lWord;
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
    // The window is grabbed twice, once with a word and once empty. The first grab counts the
    // word's pixels, and the second gives the ground alone for the contrast check.
    lWord->setText(QStringLiteral("Zorvane"));
    const QImage withWord = window->grab().toImage();
    lWord->clear();
    const QImage ground = window->grab().toImage();

    int navy = 0;
    // Only pixels exactly equal to Navy are counted, so anti-aliased edges add nothing. The limit
    // of 200 needs solid strokes in the colour itself.
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            navy += QColor::fromRgb(withWord.pixel(x, y)) == Navy;
    }
    QVERIFY2(navy >= 200, qPrintable(QStringLiteral("only %1 navy pixels in the word").arg(navy)));

    // The contrast is rated against the ground without the word, so the letters themselves never
    // count as ground.
    const double ratio = worstContrast(ground, inside, Navy);
    qInfo("lWord: navy on its ground, contrast %.2f:1 at the ground's darkest pixel", ratio);
    QVERIFY2(ratio >= 7, qPrintable(QString::number(ratio)));
}

void TestSkin::textIsReadable_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Label1") << QStringLiteral("Label1");
    QTest::newRow("lWPM") << QStringLiteral("lWPM");
    QTest::newRow("status panel") << QStringLiteral("simplePanel");
    QTest::newRow("text box") << QStringLiteral("m1");
    QTest::newRow("button caption") << QStringLiteral("btnOpen");
}

void TestSkin::textIsReadable()
{
    QFETCH(QString, name);
    const auto window = showSkinnedWindow();
    QVERIFY(window);
    auto widget = window->findChild<QWidget *>(name);
    QVERIFY(widget);

    // The area is mapped to window coordinates, because the whole window is grabbed below.
    QRect area(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    QColor text;
    if (auto edit = qobject_cast<QPlainTextEdit *>(widget)) {
        text = edit->palette().color(QPalette::Text);
        edit->clear();
        // The box has the focus when the window opens, and its cursor is drawn in the text's
        // colour: it is no part of the ground.
        edit->clearFocus();
        // Only the viewport, where the text is drawn, is rated. The frame around it is left out.
        area = QRect(edit->viewport()->mapTo(window.get(), QPoint(0, 0)), edit->viewport()->size());
    } else if (auto button = qobject_cast<QToolButton *>(widget)) {
        text = button->palette().color(QPalette::ButtonText);
        // The ground without the caption and the glyph beside it.
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setText(QString());
        // The inset leaves out the button's edge pixels.
        area.adjust(3, 3, -3, -3);
    } else {
        auto label = qobject_cast<QLabel *>(widget);
        // Any widget that is neither a text box nor a tool button must be a label, or the test
        // fails here.
        QVERIFY(label);
        text = label->palette().color(QPalette::WindowText);
        label->clear();
    }
    // Every branch removes the text first, so only ground pixels are rated against the text's
    // colour.
    const double ratio = worstContrast(window->grab().toImage(), area, text);
    QVERIFY2(ratio >= 7, qPrintable(QStringLiteral("%1 on its ground: %2:1").arg(text.name()).arg(ratio)));
}

void TestSkin::trackBarKeepsItsThumbLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("thumb");
    QTest::newRow("tbM") << QStringLiteral("tbM") << 10;
    QTest::newRow("tbSpeed") << QStringLiteral("tbSpeed") << 15;
}

void TestSkin::trackBarKeepsItsThumbLength()
{
    QFETCH(QString, name);
    QFETCH(int, thumb);
    const auto window = showSkinnedWindow();
    QVERIFY(window);
    auto trackBar = window->findChild<TrackBar *>(name);
    QVERIFY(trackBar);
    // Both the style's thumb length and the drawn handle's width must equal the row's value, for
    // example 10 for tbM.
    QCOMPARE(styleThumbLength(*trackBar), thumb);
    QCOMPARE(handleRect(*trackBar).width(), thumb);
}

void TestSkin::trackBarDrawsThumbAndTicks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ticksBelow");
    QTest::newRow("tbM") << QStringLiteral("tbM") << true;
    QTest::newRow("tbSpeed") << QStringLiteral("tbSpeed") << false;
}

void TestSkin::trackBarDrawsThumbAndTicks()
{
    QFETCH(QString, name);
    QFETCH(bool, ticksBelow);
    const auto window = showSkinnedWindow();
    QVERIFY(window);
    auto trackBar = window->findChild<TrackBar *>(name);
    QVERIFY(trackBar);
    // With the thumb in the middle, shifting left by a quarter of the width lands on bare groove
    // that is still inside the image. For example, with a width of 200 the compared area sits 50
    // pixels to the left.
    trackBar->setValue((trackBar->minimum() + trackBar->maximum()) / 2);

    // The grab covers only the track bar, so image coordinates are the track bar's own, like
    // handleRect's.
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
    // At least a quarter of the thumb's pixels must differ. For example, a 10 by 20 thumb has 200
    // pixels and needs 50 of them to differ.
    QVERIFY2(differing * 4 >= handle.width() * handle.height(), qPrintable(QString::number(differing)));

    // Tick marks: pixels in the band beside the thumb clearly darker than the ground there.
    auto darkPixels = [&](int top, int bottom) {
        // The ground colour is sampled at x=1 on the band's top row, and every pixel in the band
        // is judged against it.
        const QColor ground = QColor::fromRgb(image.pixel(1, top));
        int dark = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = 0; x < image.width(); ++x)
                dark += luminance(QColor::fromRgb(image.pixel(x, y))) < luminance(ground) - 0.15;
        }
        return dark;
    };
    // Only tbM is expected to have ticks below as well as above.
    QVERIFY2(darkPixels(0, handle.top() - 1) >= 10, "no ticks above the groove");
    if (ticksBelow)
        QVERIFY2(darkPixels(handle.bottom() + 1, image.height() - 1) >= 10, "no ticks below the groove");
}

void TestSkin::buttonShowsPressedAndHover()
{
    const auto window = showSkinnedWindow();
    QVERIFY(window);
    SpeedButton *button = FormWidgets(*window).btnOpen;
    // The caption is cleared so that only the button's ground is averaged.
    button->setText(QString());
    const QRect inside = button->geometry().adjusted(3, 3, -3, -3);
    // Each call grabs again, so each reading shows the state set just before it.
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
    // This marks the button as hovered without moving a real pointer. The flag is cleared again
    // before pressing, so the pressed reading is not also a hover reading.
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

int main(int argc, char *argv[])
{
    // The program's own application object: it changes how the skin reaches the controls.
    Application application(argc, argv);
    TestSkin test;
    // The command-line arguments go on to Qt Test, which can select single functions or data rows.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_skin.moc"
