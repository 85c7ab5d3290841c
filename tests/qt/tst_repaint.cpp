#include "Application.h"
#include "CaptionFit.h"
#include "Fonts.h"
#include "Identity.h"
#include "StyleManager.h"
#include "WindowTestSupport.h"
#include "WordLabel.h"

#include <QBackingStore>
#include <QHash>
#include <QScrollBar>
#include <QSet>
#include <QTest>

// The word display, the track bars and the text box's view repaint less than Qt would: the
// display keeps what lies behind its word, the position slider skips values that leave its
// thumb in place and paints a moved thumb from kept pictures, and none of them has the window
// paint behind it. On the skinned window, at whole and fractional scales (the suite runs at
// several), what the screen shows must still be what a full paint gives.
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
    void textBoxViewRepaintsAsAFullPaintShows_data();
    void textBoxViewRepaintsAsAFullPaintShows();
    void playbackPaintsTheSliderWithTheWords();

private:
    const FormWidgets &ui() const { return *widgets; }
    QImage onScreen(const QWidget *control) const;
    QImage fullPaint(const QWidget *control);
    QList<QImage> plainLabelShowing(const QList<QPair<QString, QFont>> &captions);

    MemorySettingsKey settings;
    std::unique_ptr<TForm8> form;
    std::unique_ptr<FormWidgets> widgets;
    QPixmap windowPicture;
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

// Counts the paint events of each widget it watches.
class PaintCounter : public QObject
{
public:
    void watch(QWidget *widget) { widget->installEventFilter(this); }
    int of(const QObject *widget) const { return m_paints.value(widget); }
    void reset() { m_paints.clear(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        m_paints[watched] += event->type() == QEvent::Paint;
        return false;
    }

private:
    QHash<const QObject *, int> m_paints;
};

namespace {

// Every device pixel the control touches in a picture of the window: at a fractional scale
// its edges fall inside device pixels.
QRect deviceArea(const QWidget &window, const QWidget *control, qreal ratio)
{
    const QPointF place(control->mapTo(&window, QPoint(0, 0)));
    return QRectF(place * ratio, QSizeF(control->size()) * ratio).toAlignedRect();
}

} // namespace

// What the window's backing store holds where the control stands, which is what it last
// flushed to the screen, in the store's own device pixels.
QImage TestRepaint::onScreen(const QWidget *control) const
{
    QCoreApplication::processEvents();
    QPaintDevice *const device = form->backingStore()->paintDevice();
    if (device->devType() != QInternal::Image)
        qFatal("the window's backing store is not an image");
    const QImage &store = *static_cast<const QImage *>(device);
    return store.copy(deviceArea(*form, control, store.devicePixelRatio()) & store.rect())
        .convertToFormat(QImage::Format_RGB32);
}

// What a full paint of the window gives there: the window painted into a pixmap of its own, as
// a grab of it paints. Only the control and what lies around it are painted, each at its place
// in a picture of the whole window that is kept from one call to the next: at a scale of 2 a
// new picture of the window is 16 MB, and the suite takes hundreds.
QImage TestRepaint::fullPaint(const QWidget *control)
{
    const qreal ratio = form->devicePixelRatio();
    const QSize size = (QSizeF(form->size()) * ratio).toSize();
    if (windowPicture.size() != size || windowPicture.devicePixelRatio() != ratio) {
        windowPicture = QPixmap(size);
        windowPicture.setDevicePixelRatio(ratio);
    }
    const QRect place(control->mapTo(form.get(), QPoint(0, 0)), control->size());
    // render() puts the corner of what it paints at the point given: here the same place.
    const QRect around = place.adjusted(-1, -1, 1, 1) & form->rect();
    form->render(&windowPicture, around.topLeft(), QRegion(around));
    return windowPicture.copy(deviceArea(*form, control, ratio) & windowPicture.rect())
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

// After every step the screen shows what a full paint of the window gives there, the step
// was painted exactly when that picture differs from the one before, and the window painted
// nothing behind the slider.
void TestRepaint::positionSliderRepaintsWhenItsPictureChanges()
{
    QFETCH(int, textLength);
    QFETCH(int, step);
    ui().m1->setPlainText(QString(textLength, QLatin1Char('x')));
    TrackBar *const tbM = ui().tbM;
    QCOMPARE(tbM->maximum(), textLength);
    tbM->setPosition(1);
    QImage before = onScreen(tbM);
    PaintCounter counter;
    counter.watch(tbM);
    counter.watch(form.get());
    for (int position = 1 + step; position <= std::min(textLength, 300 * step); position += step) {
        counter.reset();
        tbM->setPosition(position);
        const QImage shown = onScreen(tbM);
        const int paints = counter.of(tbM);
        const int windowPaints = counter.of(form.get());
        const QImage painted = fullPaint(tbM);
        const QString where = QStringLiteral("position %1").arg(position);
        QVERIFY2(shown == painted, qPrintable(where));
        QVERIFY2((paints > 0) == (painted != before), qPrintable(where));
        QVERIFY2(windowPaints == 0, qPrintable(where));
        before = shown;
    }
}

void TestRepaint::textBoxViewRepaintsAsAFullPaintShows_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("text cursor blinks") << "blink";
    QTest::newRow("focus leaves the box") << "focus out";
    QTest::newRow("focus comes back") << "focus in";
    QTest::newRow("text scrolled") << "scroll";
}

// The text box's view paints the box's ground behind its text itself: a blink of the text
// cursor repaints the view alone, and whatever changes the box (its ground with the focus,
// the text's place) still shows as a full paint of the window does.
void TestRepaint::textBoxViewRepaintsAsAFullPaintShows()
{
    QFETCH(QString, change);
    Memo *const m1 = ui().m1;
    // A skin may give the focused box a ground of its own.
    const QColor focusGround(0xff, 0xf8, 0xdc);
    const bool focusChanges = change.startsWith(QLatin1String("focus"));
    if (focusChanges)
        form->setStyleSheet(QStringLiteral("QPlainTextEdit:focus { background: %1; }").arg(focusGround.name()));
    m1->setPlainText(QStringLiteral("the reader follows each word\n").repeated(40));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    m1->setFocus();
    if (change == "focus in")
        ui().tbSpeed->setFocus();
    // Right of the text's short lines.
    auto ground = [&] {
        const QImage shown = onScreen(m1);
        return QColor(shown.pixel(shown.width() * 9 / 10, shown.height() / 2));
    };
    if (focusChanges)
        QTRY_COMPARE(ground() == focusGround, change == "focus out");
    else
        (void)onScreen(m1);

    PaintCounter counter;
    counter.watch(form.get());
    counter.watch(m1);
    if (change == "blink")
        m1->viewport()->update(m1->cursorRect().adjusted(-1, 0, 1, 0)); // as the blink's timer does
    else if (change == "focus out")
        ui().tbSpeed->setFocus();
    else if (change == "focus in")
        m1->setFocus();
    else if (change == "scroll")
        m1->verticalScrollBar()->setValue(7);
    if (focusChanges)
        QTRY_COMPARE(ground() == focusGround, change == "focus in");
    const QImage shown = onScreen(m1);
    if (change == "blink") {
        QCOMPARE(counter.of(form.get()), 0);
        QCOMPARE(counter.of(m1), 0);
    }
    QVERIFY(shown == fullPaint(m1));
}

// What a playback's pump would paint in the window, the position slider's move among it, goes
// to the screen with the next word, in the same paint of the window; the last step's move is
// painted once the playback is over.
void TestRepaint::playbackPaintsTheSliderWithTheWords()
{
    // Each paint of the window: the widgets that one of its update requests painted.
    struct WindowPaints : QObject
    {
        QList<QSet<QString>> paints;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::UpdateRequest)
                paints.append(QSet<QString>());
            else if (event->type() == QEvent::Paint && !paints.isEmpty())
                paints.last().insert(watched->objectName());
            return false;
        }
    } window;

    QStringList words;
    for (int number = 1; number <= 400; ++number)
        words << QStringLiteral("w%1").arg(number, 3, 10, QLatin1Char('0'));
    ui().m1->setPlainText(words.join(QLatin1Char(' ')));
    ui().tbSpeed->setPosition(1000);
    ui().tbM->setPosition(1);
    (void)onScreen(ui().tbM);
    form->installEventFilter(&window);
    ui().lWord->installEventFilter(&window);
    ui().tbM->installEventFilter(&window);
    WordWatcher watcher(ui().lWord);
    watcher.after(QStringLiteral("w012"), [this] { ui().SpeedButton2->click(); });
    ui().SpeedButton1->click();

    QCOMPARE(watcher.painted.constLast(), QStringLiteral("w012"));
    int sliderPaints = 0;
    for (const QSet<QString> &painted : std::as_const(window.paints)) {
        sliderPaints += painted.contains(QStringLiteral("tbM"));
        QVERIFY(!painted.contains(QStringLiteral("tbM")) || painted.contains(QStringLiteral("lWord")));
    }
    QVERIFY(sliderPaints >= 10);
    // The slider stands after w012 on the screen too.
    QTRY_VERIFY(onScreen(ui().tbM) == fullPaint(ui().tbM));
    QCOMPARE(ui().tbM->Position(), int(words.mid(0, 12).join(QLatin1Char(' ')).size()) + 1);
}

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    TestRepaint test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_repaint.moc"
