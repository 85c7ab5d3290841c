#include "Application.h"
#include "Fonts.h"
#include "Identity.h"
#include "Memo.h"
#include "StyleManager.h"
#include "TrackBar.h"
#include "fmMain.h"
#include "ui_fmMain.h"

#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// The position slider repaints less than Qt would: it skips values that leave its thumb in
// place. On the skinned window, what the screen shows must still be what a full paint gives.
class TestRepaint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void positionSliderRepaintsWhenItsPictureChanges_data();
    void positionSliderRepaintsWhenItsPictureChanges();

private:
    Ui::TForm8 &ui() { return form->controls(); }
    QImage onScreen(const QWidget *control) const;

    QTemporaryDir settingsFolder;
    std::unique_ptr<TForm8> form;
};

void TestRepaint::initTestCase()
{
    QVERIFY(settingsFolder.isValid());
    qputenv("XDG_CONFIG_HOME", settingsFolder.path().toLocal8Bit());
    applyIdentity();
    Fonts::supplyMissingFonts();
    QVERIFY(TStyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"), false));
}

void TestRepaint::init()
{
    form = std::make_unique<TForm8>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestRepaint::cleanup()
{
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

void TestRepaint::positionSliderRepaintsWhenItsPictureChanges_data()
{
    QTest::addColumn<int>("textLength");
    QTest::addColumn<int>("step");
    // Over the 549-pixel slider: several positions a pixel, about one, and pixels a position.
    QTest::newRow("book, by separators") << 6000 << 1;
    QTest::newRow("book, by words") << 6000 << 6;
    QTest::newRow("article") << 540 << 1;
    QTest::newRow("sentence") << 60 << 1;
}

// After every step the screen shows what a full paint of the slider gives, and the step
// was painted exactly when that picture differs from the one before.
void TestRepaint::positionSliderRepaintsWhenItsPictureChanges()
{
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;

    QFETCH(int, textLength);
    QFETCH(int, step);
    ui().m1->setText(QString(textLength, QLatin1Char('x')));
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
