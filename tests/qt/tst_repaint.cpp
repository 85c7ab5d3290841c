#include "Application.h"
#include "CaptionFit.h"
#include "Fonts.h"
#include "Identity.h"
#include "StyleManager.h"
#include "WindowTestSupport.h"
#include "WordLabel.h"

#include <QScreen>
#include <QTest>

// The word display and the position slider repaint less than Qt would: the display keeps
// what lies behind its word, the slider skips values that leave its thumb in place. On the
// skinned window, what the screen shows must still be what a full paint gives.
class TestRepaint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void wordDisplayLooksLikeAPlainLabel_data();
    void wordDisplayLooksLikeAPlainLabel();
    void positionSliderRepaintsWhenItsPictureChanges_data();
    void positionSliderRepaintsWhenItsPictureChanges();

private:
    const FormWidgets &ui() const { return *widgets; }
    QImage onScreen(const QWidget *control) const;
    QList<QImage> plainLabelShowing(const QList<QPair<QString, QFont>> &captions);

    MemorySettingsKey settings;
    std::unique_ptr<TForm8> form;
    std::unique_ptr<FormWidgets> widgets;
};

void TestRepaint::initTestCase()
{
    applyIdentity();
    Fonts::supplyMissingFonts();
    QVERIFY(TStyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"), false));
}

void TestRepaint::init()
{
    form = std::make_unique<TForm8>(TForm8::StandIns{.settings = &settings});
    widgets = std::make_unique<FormWidgets>(*form);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestRepaint::cleanup()
{
    widgets.reset();
    form.reset();
}

// What the window's backing store holds where the control stands, which is what it last
// flushed to the screen.
QImage TestRepaint::onScreen(const QWidget *control) const
{
    QCoreApplication::processEvents();
    const QRect area = control->geometry();
    return form->screen()
        ->grabWindow(form->winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The same captions, one after the other, each in its own face, in a stock label that
// stands in lWord's place with lWord's settings.
QList<QImage> TestRepaint::plainLabelShowing(const QList<QPair<QString, QFont>> &captions)
{
    QLabel *const lWord = ui().lWord;
    QLabel plain(form.get());
    plain.setObjectName(lWord->objectName());
    plain.setGeometry(lWord->geometry());
    plain.setStyleSheet(lWord->styleSheet());
    plain.setTextFormat(lWord->textFormat());
    plain.setAlignment(lWord->alignment());
    lWord->hide();
    plain.show();
    QList<QImage> shown;
    for (const auto &[text, font] : captions) {
        plain.setFont(font);
        plain.setText(text);
        plain.repaint();
        shown << onScreen(&plain);
    }
    plain.hide();
    lWord->show();
    return shown;
}

void TestRepaint::wordDisplayLooksLikeAPlainLabel_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("words");
    // Among them words set smaller than the layout sets them: on one line, on two.
    const QStringList words = {"alpha",
                               "sentence.",
                               "a",
                               "R&D",
                               "naïve—çà",
                               "",
                               "Gesundheitsversorgungsstrukturen",
                               "PNEUMONOULTRAMICROSCOPICSILICOVOLCANOCONIOSIS",
                               "beta"};
    QTest::newRow("as shown") << "" << words;
    QTest::newRow("window disabled") << "disable" << words;
    QTest::newRow("window restyled") << "restyle" << words;
    QTest::newRow("label moved and resized") << "move" << words;
}

// Each word of the row follows the one before it on the kept background, so a word that
// leaves a trace of the last, or a background kept past a change, shows. The words are set
// as a playback sets them.
void TestRepaint::wordDisplayLooksLikeAPlainLabel()
{
    QFETCH(QString, change);
    QFETCH(QStringList, words);
    QCOMPARE(ui().lWord->metaObject(), &WordLabel::staticMetaObject);
    ui().lWord->setText(QStringLiteral("Zorvane by Tavrik"));
    ui().lWord->repaint();
    (void)onScreen(ui().lWord);

    if (change == "disable")
        form->setEnabled(false);
    else if (change == "restyle")
        form->setStyleSheet(QStringLiteral("#Form8 { background: #c8d8c0; } QLabel#lWord { border-radius: 9px; }"));
    else if (change == "move")
        ui().lWord->setGeometry(ui().lWord->geometry().adjusted(12, 5, -30, 9));

    QList<QImage> shown;
    QList<QPair<QString, QFont>> captions;
    for (const QString &word : words) {
        CaptionFit::show(*ui().lWord, toU16View(word));
        ui().lWord->repaint();
        shown << onScreen(ui().lWord);
        captions.append({ui().lWord->shownText(), ui().lWord->shownFont()});
    }
    QVERIFY(captions.at(6).second.pixelSize() < 48);
    QVERIFY(captions.at(7).first.contains(QLatin1Char('\n')));
    const QList<QImage> plain = plainLabelShowing(captions);
    for (qsizetype i = 0; i < words.size(); ++i)
        QVERIFY2(shown.at(i) == plain.at(i), qPrintable(words.at(i)));
}

void TestRepaint::positionSliderRepaintsWhenItsPictureChanges_data()
{
    QTest::addColumn<int>("textLength");
    QTest::addColumn<int>("step");
    // Over the 549-pixel slider: several positions a pixel, about one, and pixels a position.
    QTest::newRow("book, by separators") << 6000 << 1;
    QTest::newRow("book, by words") << 6000 << 6;
    QTest::newRow("article") << 540 << 1;
    QTest::newRow("sentence") << 60 << 1;
    QTest::newRow("jumps across the slider") << 6000 << 997;
}

// After every step the screen shows what a full paint of the slider gives, and the step
// was painted exactly when that picture differs from the one before.
void TestRepaint::positionSliderRepaintsWhenItsPictureChanges()
{
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;

    QFETCH(int, textLength);
    QFETCH(int, step);
    ui().m1->setPlainText(QString(textLength, QLatin1Char('x')));
    TrackBar *const tbM = ui().tbM;
    QCOMPARE(tbM->maximum(), textLength);
    tbM->setPosition(1);
    QImage before = onScreen(tbM);
    tbM->installEventFilter(&counter);
    for (int position = 1 + step; position <= std::min(textLength, 300 * step); position += step) {
        counter.paints = 0;
        tbM->setPosition(position);
        const QImage shown = onScreen(tbM);
        const int paints = counter.paints;
        const QImage painted = form->grab(tbM->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
        const QString where = QStringLiteral("position %1").arg(position);
        QVERIFY2(shown == painted, qPrintable(where));
        QVERIFY2((paints > 0) == (painted != before), qPrintable(where));
        before = shown;
    }
    tbM->removeEventFilter(&counter);
}

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    TestRepaint test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_repaint.moc"
