/*
 * Drives the program's main window through its whole behaviour. It covers control geometry and
 * accessibility, fonts and style, the two sliders and the speed label, the commands and their
 * buttons, editing in the text box, word-by-word playback with pause, stop and close, saved
 * settings, and failures reported in message boxes. Each test gets a fresh window from
 * WindowFixture, with settings cleared in init and the window destroyed in cleanup; a few tests
 * create it again after changing the settings, the style or the chooser. Playback runs inside the
 * click that starts it, so tests compare paints right after the click, and watcher callbacks press
 * buttons between words.
 */
#include "Application.h"
#include "Failure.h"
#include "Fonts.h"
#include "Identity.h"
#include "StyleManager.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QClipboard>
#include <QDBusVirtualObject>
#include <QGlyphRun>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QSignalSpy>
#include <QTextLayout>

#include <set>

namespace {

// alpha, two spaces, beta, CR LF, gamma, CR LF: 20 code units once line breaks count 2.
const QString TwentyUnits = QStringLiteral("alpha  beta\ngamma\n");

// Answers every modal box that opens while it lives, recording what each said.
class BoxCounter : public QObject
{
public:
    // Polls every 5 milliseconds for a message box that is the active modal widget and clicks its
    // first button. A box opened inside a nested loop, such as during a close, is therefore
    // answered without blocking the test.
    BoxCounter()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->buttons().constFirst()->click();
            }
        });
        m_timer.start(5);
    }

    // One entry per box answered, in order, so a test comparing it also checks how many boxes
    // opened.
    QStringList texts;

private:
    QTimer m_timer;
};

// Records how deep on the stack lWord is painted: a playback loop running inside another
// paints deeper. Presses Play a hundred times after each word, and Pause after `pauseAt`.
class PlayPresser : public QObject
{
public:
    PlayPresser(QLabel *label, SpeedButton *play, SpeedButton *pause, const QString &pauseAt)
        : label(label)
        , play(play)
        , pause(pause)
        , pauseAt(pauseAt)
    {
        label->installEventFilter(this);
    }

    QStringList painted;
    std::set<const void *> paintDepths;
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only the first paint of each new word counts; repaints of the same text pass through
        // untouched.
        if (event->type() != QEvent::Paint || label->text() == (painted.isEmpty() ? QString() : painted.constLast()))
            return false;
        // The address of this local marks the stack depth of the paint: paints at one depth give
        // one address, so a paintDepths of size one means no playback loop ran inside another.
        const char frame = 0;
        paintDepths.insert(&frame);
        painted << label->text();
        // Queued with a zero timer so the presses run from the event loop after the paint, where
        // the playback waits between words.
        QTimer::singleShot(0, this, [this, word = label->text()] {
            if (word == pauseAt) {
                QTest::mouseClick(pause, Qt::LeftButton);
                return;
            }
            for (int i = 0; i < 100; ++i, ++presses)
                QTest::mouseClick(play, Qt::LeftButton);
        });
        return false;
    }

private:
    QLabel *label;
    SpeedButton *play;
    SpeedButton *pause;
    QString pauseAt;
};

// Stands for Qt's accessibility bridge: a call of the bus reaches it as a meta-call event, which
// it answers in the window's thread.
class BusObject : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return false; }

    // Makes `call` as the bus would, and returns once it is answered.
    void answer(std::function<void()> call)
    {
        // The call is posted as a meta-call event, and sendPostedEvents delivers it at once, so
        // answer returns only after it has run, yet it still arrives as an event rather than a
        // direct call.
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
};

// Stops the whole run with qFatal when a widget has no accessible interface, so callers use the
// result without checking it.
QAccessibleInterface *accessible(QWidget *widget)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
    if (!interface)
        qFatal("%s has no accessible interface", qPrintable(widget->objectName()));
    return interface;
}

// The rectangle of an image where the word's ink lies: pixels far bluer than they are red,
// as the navy word and its smoothed edges are on the display's grey or pale background.
QRect inkOf(const QImage &image)
{
    // The union of 1x1 rectangles grows into the bounding box of every ink pixel and stays empty
    // if there is none. For example, navy 0,0,128 scores 128 and counts, while grey 192,192,192
    // scores 0.
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.blue() - pixel.red() > 40)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// The characters of `text` that no font of this machine draws in `font`, with its fallbacks:
// they show as empty boxes.
QString undrawnCharacters(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QString undrawn;
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one character of two units; a high surrogate at the very
        // end counts alone.
        const int units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const char32_t code = units == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
        const QList<QGlyphRun> runs = layout.glyphRuns(i, units);
        // Spaces draw no ink and are skipped. A character with no glyph run, or whose run's font
        // lacks it, is collected.
        if (!text[i].isSpace() && (runs.isEmpty() || !runs.constFirst().rawFont().supportsCharacter(code)))
            undrawn += text.mid(i, units);
        // Steps over the low half of a pair that was just handled.
        i += units - 1;
    }
    return undrawn;
}

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controlsStandWhereTheLayoutPutsThem_data();
    void controlsStandWhereTheLayoutPutsThem();
    void windowIsFixedWithOnlyACloseBox();
    void windowOpensCentred();
    void windowIsAFrameToAssistiveTools();
    void assistiveToolsActionsRunTheHandlersAfterTheCall();
    void fonts();
    void fontsResolveToMatchingFaces();
    void slidersStartWithTheirLayoutValues();
    void speedLabelReadsTheSpeedOnceShown();
    void speedChangeSetsDelayAndLabel_data();
    void speedChangeSetsDelayAndLabel();
    void commandsAndTheirButtons_data();
    void commandsAndTheirButtons();
    void textBoxIsNamedByItsLabel();
    void keysAtOnceGoIntoTheTextBox_data();
    void keysAtOnceGoIntoTheTextBox();
    void tabOrderRunsTextSpeedPosition();
    void firstCharacterSetsTheRange();
    void pastingAShorterTextPullsThePositionDown();
    void aPasteTooLargeIsReportedAndTheTextStays();
    void deletingTheTextKeepsTheRange();
    void playsTheTextWordByWord();
    void longWordsShowWholeInTheSameFace_data();
    void longWordsShowWholeInTheSameFace();
    void pauseThenPlayContinues();
    void stopThenPlayStartsAgain();
    void closeDuringPlaybackEndsItFirst();
    void playPressedDuringPlaybackPlaysOn();
    void closeDuringPlaybackSavesOnce();
    void storedPositionOutlivesTheEmptyTextBox();
    void settingsComeBackAtStart();
    void closingSavesSpeedAndPosition();
    void failedSaveIsReportedAndTheWindowStillCloses();
    void failureInAHandlerReachesTheReport();
    void failureLeavingAnEventReachesTheReport();
    void missingStyleIsReported();

private:
    const FormWidgets &ui() const { return fixture.ui(); }
    TForm8 *form() const { return fixture.form(); }
    void showForm();
    void typeText(const QString &text);

    WindowFixture fixture;
};

void TestWindow::initTestCase()
{
    applyIdentity();
}

// Settings are cleared before the window is created, so a test starts from defaults unless it sets
// values and creates the window again.
void TestWindow::init()
{
    fixture.clearSettings();
    fixture.create();
}

void TestWindow::cleanup()
{
    fixture.destroy();
}

void TestWindow::showForm()
{
    QVERIFY(fixture.show());
}

void TestWindow::typeText(const QString &text)
{
    ui().m1->setPlainText(text);
}

void TestWindow::controlsStandWhereTheLayoutPutsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Window coordinates within the fixed 574 by 399 window checked below.
    QTest::newRow("lWord") << "lWord" << QRect(6, 30, 550, 59);
    QTest::newRow("tbM") << "tbM" << QRect(7, 123, 549, 30);
    QTest::newRow("Label1") << "Label1" << QRect(8, 183, 139, 13);
    QTest::newRow("m1") << "m1" << QRect(6, 202, 550, 119);
    QTest::newRow("btnOpen") << "btnOpen" << QRect(6, 331, 80, 41);
    QTest::newRow("btnStop") << "btnStop" << QRect(92, 331, 80, 41);
    QTest::newRow("SpeedButton1") << "SpeedButton1" << QRect(178, 331, 80, 41);
    QTest::newRow("SpeedButton2") << "SpeedButton2" << QRect(264, 331, 80, 41);
    QTest::newRow("tbSpeed") << "tbSpeed" << QRect(356, 332, 200, 28);
    QTest::newRow("lWPM") << "lWPM" << QRect(356, 359, 200, 13);
    QTest::newRow("sb1") << "sb1" << QRect(0, 380, 574, 19);
}

void TestWindow::controlsStandWhereTheLayoutPutsThem()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    showForm();
    auto control = form()->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), geometry);
    // Each control must also carry a non-empty accessible name.
    QVERIFY(!accessible(control)->text(QAccessible::Name).isEmpty());
}

void TestWindow::windowIsFixedWithOnlyACloseBox()
{
    showForm();
    QCOMPARE(form()->objectName(), QString("Form8"));
    QCOMPARE(form()->windowTitle(), QString("Zorvane"));
    // Size, minimum and maximum are equal, so the window cannot be resized.
    QCOMPARE(form()->size(), QSize(574, 399));
    QCOMPARE(form()->minimumSize(), QSize(574, 399));
    QCOMPARE(form()->maximumSize(), QSize(574, 399));
    const Qt::WindowFlags flags = form()->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form()->backgroundRole(), QPalette::Button);
}

void TestWindow::windowOpensCentred()
{
    showForm();
    const QPoint screenCentre = form()->screen()->availableGeometry().center();
    const QPoint windowCentre = form()->frameGeometry().center();
    // A tolerance of 2 pixels in total allows for rounding when centring.
    QVERIFY2((screenCentre - windowCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("window centre %1,%2").arg(windowCentre.x()).arg(windowCentre.y())));
}

void TestWindow::windowIsAFrameToAssistiveTools()
{
    showForm();
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QString("Zorvane"));
    QVERIFY(window->parent());
    QCOMPARE(window->parent()->role(), QAccessible::Application);

    // The controls are still the window's own.
    QAccessibleInterface *position = QAccessible::queryAccessibleInterface(ui().tbM);
    QVERIFY(position);
    // The child lookup must return the very interface of the control, so tools walking down from
    // the window reach the controls.
    QCOMPARE(position->parent(), window);
    QVERIFY(window->indexOfChild(position) >= 0);
    QCOMPARE(window->child(window->indexOfChild(position)), position);
}

// A handler run inside an assistive tool's call would hold the tool's reply (a Press of Play:
// for the whole playback) and, during a playback, run inside the wait between two words, where
// calls are answered. What a tool does reaches the handlers after the call, from the event
// loop, as the user's input does.
void TestWindow::assistiveToolsActionsRunTheHandlersAfterTheCall()
{
    showForm();
    typeText(TwentyUnits);
    ui().tbSpeed->setPosition(1000);
    WordWatcher watcher(ui().lWord);
    BusObject bridge;

    // Right after answer returns, nothing has been painted and playback has not started, which
    // shows the press was deferred; the words appear once the event loop runs.
    bridge.answer([this] {
        accessible(ui().SpeedButton1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    });
    QVERIFY(watcher.painted.isEmpty());
    QVERIFY(!form()->isPlaying());
    QTRY_COMPARE(watcher.painted, QStringList({"alpha", "beta", "gamma"}));
    QCOMPARE(ui().tbM->Position(), 20);

    // The slider takes 960 at once, but the delay holds 60, the value for speed 1000, until the
    // deferred handler sets 62.
    bridge.answer([this] { accessible(ui().tbSpeed)->valueInterface()->setCurrentValue(960); });
    QCOMPARE(ui().tbSpeed->Position(), 960);
    QCOMPARE(form()->playbackState().Delay, 60);
    QTRY_COMPARE(form()->playbackState().Delay, 62);
    QCOMPARE(ui().lWPM->text(), QString("Words per minute: 960"));

    // Four inserted units make the text 24 long at once, while the position slider's maximum
    // follows only from the event loop.
    bridge.answer([this] { accessible(ui().m1)->editableTextInterface()->insertText(0, QStringLiteral("one ")); });
    QCOMPARE(ui().m1->textLength(), std::size_t{24});
    QCOMPARE(ui().tbM->maximum(), 20);
    QTRY_COMPARE(ui().tbM->maximum(), 24);
}

void TestWindow::fonts()
{
    // Checked before the window is shown or styled: a 48-pixel serif for the word, and 11 pixels
    // for the other controls.
    const QFont word = ui().lWord->font();
    QCOMPARE(word.family(), QString("Times New Roman"));
    QCOMPARE(word.pixelSize(), 48);
    ui().lWord->ensurePolished();
    // ensurePolished applies the style before the palette is read; 0x000080 is the navy that inkOf
    // detects.
    QCOMPARE(ui().lWord->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
    QCOMPARE(ui().lWord->alignment(), Qt::AlignCenter);
    QVERIFY(ui().lWord->text().startsWith("Zorvane"));
    for (QWidget *control : {static_cast<QWidget *>(ui().Label1), static_cast<QWidget *>(ui().m1),
                             static_cast<QWidget *>(ui().lWPM), static_cast<QWidget *>(ui().btnOpen)}) {
        QCOMPARE(control->font().family(), QString("Tahoma"));
        QCOMPARE(control->font().pixelSize(), 11);
    }
}

// Tahoma comes with Debian's Wine fonts, and Times New Roman is stood in for by a face
// with the same metrics; both must survive the program's style sheet.
void TestWindow::fontsResolveToMatchingFaces()
{
    Fonts::supplyMissingFonts();
    // The style is set first and the window is then created again, so the fonts are checked as
    // resolved under the style sheet.
    QVERIFY(TStyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri")));
    fixture.create();
    showForm();
    QCOMPARE(QFontInfo(ui().Label1->font()).family(), QString("Tahoma"));
    // The label's text must fit its width in the face actually resolved.
    QVERIFY(ui().Label1->fontMetrics().horizontalAdvance(ui().Label1->text()) <= ui().Label1->width());
    const QString serif = QFontInfo(ui().lWord->font()).family();
    QVERIFY2(serif == "Times New Roman" || serif == "Liberation Serif", qPrintable(serif));
    QCOMPARE(QFontInfo(ui().lWord->font()).pixelSize(), 48);
    ui().lWord->ensurePolished();
    QCOMPARE(ui().lWord->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
    // Clears the sheet so later tests run unstyled.
    qApp->setStyleSheet(QString());
}

void TestWindow::slidersStartWithTheirLayoutValues()
{
    const TrackBar &position = *ui().tbM;
    QCOMPARE(position.minimum(), 1);
    QCOMPARE(position.maximum(), 1000);
    QCOMPARE(position.Position(), 1);
    QCOMPARE(position.pageStep(), 100);
    QCOMPARE(position.tickInterval(), 10);
    QCOMPARE(position.tickPosition(), QSlider::TicksBothSides);
    QCOMPARE(position.thumbLength(), 10);
    QVERIFY(!position.positionTip());

    const TrackBar &speed = *ui().tbSpeed;
    QCOMPARE(speed.minimum(), 200);
    QCOMPARE(speed.maximum(), 1000);
    QCOMPARE(speed.Position(), 200);
    QCOMPARE(speed.pageStep(), 10);
    QCOMPARE(speed.tickInterval(), 50);
    QCOMPARE(speed.tickPosition(), QSlider::TicksAbove);
    QCOMPARE(speed.thumbLength(), 15);
    QVERIFY(speed.positionTip());

    QCOMPARE(ui().m1->toPlainText(), QString());
    QCOMPARE(ui().m1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(ui().m1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(ui().m1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(ui().Label1->text(), QString("Load or paste your text here"));
    QCOMPARE(qs(ui().sb1->SimpleText()), QString());
    QVERIFY(!ui().sb1->isSizeGripEnabled());
}

// Before showing, the label has no number; showing fills it from the speed slider, and 200 words
// per minute gives a delay of 300.
void TestWindow::speedLabelReadsTheSpeedOnceShown()
{
    QCOMPARE(ui().lWPM->text(), QString("Words per minute"));
    showForm();
    QCOMPARE(ui().lWPM->text(), QString("Words per minute: 200"));
    QCOMPARE(form()->playbackState().Delay, 300);
}

void TestWindow::speedChangeSetsDelayAndLabel_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("delay");
    // The expected delays are 60000 divided by the words per minute, with halves going to the even
    // neighbour: 960 gives 62.5, stored as 62, and 320 gives 187.5, stored as 188. 1200 is clamped
    // to 1000 and gives 60.
    QTest::newRow("960") << 960 << 62;
    QTest::newRow("320") << 320 << 188;
    QTest::newRow("above the range") << 1200 << 60;
}

void TestWindow::speedChangeSetsDelayAndLabel()
{
    QFETCH(int, speed);
    QFETCH(int, delay);
    showForm();
    ui().tbSpeed->setPosition(speed);
    // The slider clamps to its maximum, so the label shows 1000 for a request of 1200.
    const int shown = std::min(speed, 1000);
    QCOMPARE(ui().lWPM->text(), QStringLiteral("Words per minute: %1").arg(shown));
    QCOMPARE(form()->playbackState().Delay, delay);
}

void TestWindow::commandsAndTheirButtons_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("glyph");
    QTest::addColumn<QString>("button");
    QTest::newRow("Open") << "akOpen"
                          << "Open" << 0 << "btnOpen";
    QTest::newRow("Stop") << "akStop"
                          << "Stop" << 1 << "btnStop";
    QTest::newRow("Play") << "akPlay"
                          << "Play" << 3 << "SpeedButton1";
    QTest::newRow("Pause") << "akPause"
                           << "Pause" << 2 << "SpeedButton2";
}

void TestWindow::commandsAndTheirButtons()
{
    QFETCH(QString, command);
    QFETCH(QString, caption);
    QFETCH(int, glyph);
    QFETCH(QString, button);
    // The window is built with a scripted chooser, so the click in the Open row goes to it rather
    // than to a system file dialog.
    ScriptedChooser cancelled;
    fixture.create(&cancelled);
    showForm();
    auto action = form()->findChild<Command *>(command);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->imageIndex(), glyph);
    QVERIFY(action->shortcut().isEmpty());
    QVERIFY(action->isEnabled());
    // Equal cache keys show the action uses the very icon the image list holds at that index.
    QCOMPARE(action->icon().cacheKey(), form()->ImageList1->glyph(glyph).cacheKey());
    QVERIFY(!form()->ImageList1->glyph(glyph).pixmap(QSize(26, 26)).isNull());

    auto speedButton = form()->findChild<SpeedButton *>(button);
    QVERIFY(speedButton);
    QCOMPARE(speedButton->defaultAction(), action);
    QCOMPARE(speedButton->text(), caption);
    // NoFocus keeps the buttons out of the Tab cycle, which runs only through the text box and the
    // two sliders.
    QCOMPARE(speedButton->focusPolicy(), Qt::NoFocus);
    QSignalSpy executed(action, &Command::Execute);
    QTest::mouseClick(speedButton, Qt::LeftButton);
    QCOMPARE(executed.count(), 1);
}

// A screen reader speaks the text box by the label above it.
void TestWindow::textBoxIsNamedByItsLabel()
{
    showForm();
    QAccessibleInterface *box = accessible(ui().m1);
    QCOMPARE(box->text(QAccessible::Name), QString("Load or paste your text here"));
    const auto labels = box->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.constFirst().first, accessible(ui().Label1));
}

void TestWindow::keysAtOnceGoIntoTheTextBox_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    // Key names in the sequence are capitals, but unshifted presses type lower-case letters.
    QTest::newRow("letters") << QKeySequence(QStringLiteral("A, B, C")) << QString() << "abc";
    QTest::newRow("a paste") << QKeySequence(QKeySequence::Paste) << "pasted words"
                             << "pasted words";
    // End and Right change nothing in an empty text box, and the position check below shows they
    // did not reach the position slider.
    QTest::newRow("End") << QKeySequence(Qt::Key_End) << QString() << QString();
    QTest::newRow("Right") << QKeySequence(Qt::Key_Right) << QString() << QString();
}

// Keys reach the window as the system delivers them, straight after it opens: they go into
// the text box, and none moves the reading position.
void TestWindow::keysAtOnceGoIntoTheTextBox()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QApplication::clipboard()->setText(clipboard);
    showForm();
    QVERIFY(QTest::qWaitForWindowActive(form()));
    // Sent to the window handle rather than to a widget, so Qt routes the keys to whichever widget
    // holds focus after the window opens.
    QTest::keySequence(form()->windowHandle(), keys);
    QCOMPARE(ui().m1->toPlainText(), text);
    QCOMPARE(ui().tbM->Position(), 1);
    QCOMPARE(QApplication::focusWidget(), ui().m1);
}

void TestWindow::tabOrderRunsTextSpeedPosition()
{
    showForm();
    ui().tbSpeed->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui().tbM);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui().m1);
    // Inside the text box, Tab and Return are typed as text instead of moving focus, which gives a
    // tab and a CR LF line break.
    QTest::keyClick(ui().m1, Qt::Key_Tab);
    QTest::keyClick(ui().m1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), ui().m1);
    QCOMPARE(ui().m1->crLfText(), QString("\t\r\n"));
}

void TestWindow::firstCharacterSetsTheRange()
{
    showForm();
    QSignalSpy changed(ui().tbM, &TrackBar::Changed);
    // One character gives the range 1 to 1, with the position already at 1 and a tick interval of
    // 0, so nothing is emitted.
    QTest::keyClicks(ui().m1, "a");
    QCOMPARE(ui().tbM->minimum(), 1);
    QCOMPARE(ui().tbM->maximum(), 1);
    QCOMPARE(ui().tbM->Position(), 1);
    QCOMPARE(ui().tbM->tickInterval(), 0);
    QCOMPARE(changed.count(), 0);

    QTest::keyClick(ui().m1, Qt::Key_Return);
    QCOMPARE(ui().tbM->maximum(), 3); // the line break counts 2
}

void TestWindow::pastingAShorterTextPullsThePositionDown()
{
    showForm();
    typeText(QString(5000, QLatin1Char('x')));
    ui().tbM->setPosition(3000);
    QSignalSpy changed(ui().tbM, &TrackBar::Changed);
    ui().m1->selectAll();
    // Replacing 5000 characters with 1000 lowers the maximum to 1000 and pulls position 3000 down
    // with one Changed. The expected tick intervals are a tenth of the length, rounded: 1000 gives
    // 100, 35 gives 4, and 1 gives 0.
    ui().m1->insertPlainText(QString(1000, QLatin1Char('y')));
    QCOMPARE(ui().tbM->maximum(), 1000);
    QCOMPARE(ui().tbM->Position(), 1000);
    QCOMPARE(ui().tbM->tickInterval(), 100);
    QCOMPARE(changed.count(), 1);
}

// The report comes from the event loop once the paste has returned, and says what Open says.
void TestWindow::aPasteTooLargeIsReportedAndTheTextStays()
{
    showForm();
    typeText(QStringLiteral("kept"));
    // A capacity of 10 units: "kept" is 4 and the clipboard holds 10 more, so the paste would make
    // 14 and is refused whole.
    ui().m1->setCapacity({10});
    QApplication::clipboard()->setText(QStringLiteral("seven more"));
    BoxReader box;
    box.arm();
    QTest::keyClick(ui().m1, Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY(box.answered);
    QCOMPARE(box.title, QString("Zorvane"));
    QCOMPARE(box.text, QString("Text exceeds memo capacity."));
    QCOMPARE(ui().m1->crLfText(), QString("kept"));
}

void TestWindow::deletingTheTextKeepsTheRange()
{
    showForm();
    typeText(QString(35, QLatin1Char('x')));
    ui().tbM->setPosition(20);
    ui().m1->selectAll();
    // Deleting everything leaves the maximum at 35 and the position at 20 instead of shrinking the
    // range to the empty text.
    QTest::keyClick(ui().m1, Qt::Key_Delete);
    QCOMPARE(ui().m1->crLfText(), QString());
    QCOMPARE(ui().tbM->maximum(), 35);
    QCOMPARE(ui().tbM->Position(), 20);
    QCOMPARE(ui().tbM->tickInterval(), 4);
}

void TestWindow::playsTheTextWordByWord()
{
    showForm();
    ui().tbSpeed->setPosition(1000);
    typeText(TwentyUnits);
    QCOMPARE(ui().tbM->maximum(), 20);
    WordWatcher watcher(ui().lWord);
    // No wait follows the click because the whole playback runs inside it; afterwards the position
    // stands at 20, the maximum.
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    QCOMPARE(watcher.painted, QStringList({"alpha", "beta", "gamma"}));
    QCOMPARE(ui().tbM->Position(), 20);
    QCOMPARE(ui().lWord->text(), QString("gamma"));
    QVERIFY(!form()->isPlaying());
}

void TestWindow::longWordsShowWholeInTheSameFace_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("whole");
    QTest::newRow("a word that fits") << "reading" << true;
    QTest::newRow("45 letters") << "Pneumonoultramicroscopicsilicovolcanoconiosis" << true;
    QTest::newRow("45 capitals") << "PNEUMONOULTRAMICROSCOPICSILICOVOLCANOCONIOSIS" << true;
    QTest::newRow("58 letters") << "Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch" << true;
    QTest::newRow("58 capitals") << "LLANFAIRPWLLGWYNGYLLGOGERYCHWYRNDROBWLLLLANTYSILIOGOGOGOCH" << true;
    QTest::newRow("63 letters") << "Rindfleischetikettierungsüberwachungsaufgabenübertragungsgesetz" << true;
    QTest::newRow("33 Japanese characters")
        << "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。" << true;
    QTest::newRow("a web address of 150 characters")
        << "https://example.org/" + QString(120, QLatin1Char('x')) + "/index.html" << false;
}

// Played the way the reader plays it, the word stays on display when the playback is over.
void TestWindow::longWordsShowWholeInTheSameFace()
{
    QFETCH(QString, word);
    QFETCH(bool, whole);
    showForm();
    // Whether a word shows whole is told by its ink on the screen, whatever the fonts of the
    // machine and their line heights; empty boxes in place of characters no font has tell
    // nothing of it. The test command installs a font of each script here.
    const QString undrawn = undrawnCharacters(word, ui().lWord->font());
    if (!undrawn.isEmpty())
        QSKIP(
            qPrintable(QStringLiteral("no font here draws %1 (scripts/setup.sh installs fonts-ipafont)").arg(undrawn)));
    ui().tbSpeed->setPosition(1000);
    typeText(word);
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    Label *const lWord = ui().lWord;
    QCOMPARE(lWord->text(), word);

    // The face actually drawn must keep the family of the label's font and stay at 20 pixels or
    // more.
    const QFont face = lWord->shownFont();
    QCOMPARE(face.family(), lWord->font().family());
    QVERIFY2(face.pixelSize() >= 20, qPrintable(QString::number(face.pixelSize())));
    const QStringList lines = lWord->shownText().split(QLatin1Char('\n'));
    // A word that fits the label's width at the normal font must be shown unshrunk at 48 pixels.
    if (QFontMetrics(lWord->font()).horizontalAdvance(word) <= lWord->contentsRect().width())
        QCOMPARE(face.pixelSize(), 48);
    if (whole) {
        QCOMPARE(lines.join(QString()), word);
    } else {
        // The web address row must end at the smallest size, 20, with an ellipsis (U+2026) closing
        // its last line.
        QCOMPARE(face.pixelSize(), 20);
        QVERIFY(lines.constLast().endsWith(QChar(0x2026)));
    }
    QVERIFY(lines.size() <= 2);
    const QFontMetrics metrics(face);
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= lWord->contentsRect().width(), qPrintable(line));

    // On the screen no letter reaches the label's edge: nothing is cut off.
    const QRect ink = inkOf(lWord->grab().toImage());
    QVERIFY(!ink.isEmpty());
    // The label's rectangle less a one-pixel border; ink touching that border would mean a glyph
    // was clipped at the edge.
    const QRect inside = QRect(QPoint(), lWord->size()).adjusted(1, 1, -1, -1);
    QVERIFY2(inside.contains(ink),
             qPrintable(QStringLiteral("ink %1,%2 %3x%4 in %5x%6")
                            .arg(ink.x())
                            .arg(ink.y())
                            .arg(ink.width())
                            .arg(ink.height())
                            .arg(lWord->width())
                            .arg(lWord->height())));
}

void TestWindow::pauseThenPlayContinues()
{
    showForm();
    ui().tbSpeed->setPosition(1000);
    typeText(TwentyUnits);
    WordWatcher watcher(ui().lWord);
    watcher.after("beta", [this] { QTest::mouseClick(ui().SpeedButton2, Qt::LeftButton); });
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    QCOMPARE(watcher.painted, QStringList({"alpha", "beta"}));
    // Position 12 is the unit just after beta: alpha is units 1 to 5, the two spaces 6 and 7, and
    // beta 8 to 11.
    QCOMPARE(ui().tbM->Position(), 12);
    QCOMPARE(ui().lWord->text(), QString("beta"));

    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    QCOMPARE(watcher.painted, QStringList({"alpha", "beta", "gamma"}));
}

void TestWindow::stopThenPlayStartsAgain()
{
    showForm();
    ui().tbSpeed->setPosition(1000);
    typeText(TwentyUnits);
    WordWatcher watcher(ui().lWord);
    watcher.after("beta", [this] { QTest::mouseClick(ui().btnStop, Qt::LeftButton); });
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    // Stop puts the position back to 1, while the label still shows the last word.
    QCOMPARE(ui().tbM->Position(), 1);
    QCOMPARE(ui().lWord->text(), QString("beta"));

    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    // Playing again starts over from alpha.
    QCOMPARE(watcher.painted, QStringList({"alpha", "beta", "alpha", "beta", "gamma"}));
}

void TestWindow::closeDuringPlaybackEndsItFirst()
{
    showForm();
    ui().tbSpeed->setPosition(1000);
    typeText(QStringLiteral("one two three four five six"));
    WordWatcher watcher(ui().lWord);
    bool visibleAfterClose = false;
    watcher.after("two", [this] { form()->close(); });
    // Set only if three is ever painted, so staying false shows the playback ended at the close.
    watcher.after("three", [&] { visibleAfterClose = form()->isVisible(); });
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);

    QCOMPARE(watcher.painted, QStringList({"one", "two"}));
    QVERIFY(!form()->isVisible());
    QVERIFY(!visibleAfterClose); // no word was shown after the close
    // Speed is written exactly once, even though the close happens inside the playback.
    QCOMPARE(fixture.settings.callsOf(u"WriteInteger Speed"), 1);
}

void TestWindow::playPressedDuringPlaybackPlaysOn()
{
    showForm();
    ui().tbSpeed->setPosition(1000);
    typeText(QStringLiteral("one two three four five six seven eight"));
    PlayPresser presser(ui().lWord, ui().SpeedButton1, ui().SpeedButton2, QStringLiteral("six"));
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);

    QCOMPARE(presser.painted, QStringList({"one", "two", "three", "four", "five", "six"}));
    // The five words before six, each followed by 100 presses of Play, give 500; at six, Pause is
    // pressed instead.
    QCOMPARE(presser.presses, 500);
    // A single stack depth for every paint shows that none of those presses started a playback
    // inside the running one.
    QCOMPARE(presser.paintDepths.size(), 1u);
    QVERIFY(!form()->isPlaying());
    QCOMPARE(ui().tbM->Position(), 28); // the space after six
}

void TestWindow::closeDuringPlaybackSavesOnce()
{
    showForm();
    ui().tbSpeed->setPosition(1000);
    typeText(QStringLiteral("one two three four"));
    fixture.settings.openFails = true; // as when the settings folder cannot be made
    BoxCounter boxes;
    WordWatcher watcher(ui().lWord);
    watcher.after("two", [this] { form()->close(); });
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);

    QVERIFY(!form()->isVisible());
    // A single box shows one save attempt, even though the close came during playback.
    QCOMPARE(boxes.texts, QStringList({"Failed to set data for 'Speed'"}));
}

// The position is restored while the text box is still empty, and a text loaded later
// goes on from it; a close before any text keeps it as it was.
void TestWindow::storedPositionOutlivesTheEmptyTextBox()
{
    fixture.destroy();
    // 5000 is above the default maximum of 1000, yet it is restored and kept while the text box is
    // empty.
    fixture.settings.values = {{u"Position", 5000}, {u"Speed", 480}};

    fixture.create();
    showForm();
    QCOMPARE(ui().tbM->Position(), 5000);
    QVERIFY(form()->close());
    // Closing with no text writes the stored position back unchanged.
    QCOMPARE(fixture.settings.values[u"Position"], 5000);

    fixture.create();
    showForm();
    typeText(QString(6000, QLatin1Char('x')));
    QCOMPARE(ui().tbM->maximum(), 6000);
    QCOMPARE(ui().tbM->Position(), 5000);
    // A text of 100 units lowers the maximum to 100 and pulls the position down with it.
    typeText(QString(100, QLatin1Char('x')));
    QCOMPARE(ui().tbM->Position(), 100);
}

void TestWindow::settingsComeBackAtStart()
{
    fixture.destroy();
    fixture.settings.values = {{u"Position", 40}, {u"Speed", 480}};

    fixture.create();
    showForm();
    QCOMPARE(ui().tbSpeed->Position(), 480);
    QCOMPARE(ui().tbM->Position(), 40);
    QCOMPARE(ui().lWPM->text(), QString("Words per minute: 480"));
    // 60000 divided by 480 gives 125.
    QCOMPARE(form()->playbackState().Delay, 125);
}

void TestWindow::closingSavesSpeedAndPosition()
{
    showForm();
    ui().tbSpeed->setPosition(700);
    ui().tbM->setPosition(321);
    QVERIFY(form()->close());

    QCOMPARE(fixture.settings.values[u"Speed"], 700);
    QCOMPARE(fixture.settings.values[u"Position"], 321);
}

void TestWindow::failedSaveIsReportedAndTheWindowStillCloses()
{
    showForm();
    fixture.settings.openFails = true; // as when the settings folder cannot be made
    BoxReader box;
    box.arm();
    form()->close();
    QCOMPARE(box.text, QString("Failed to set data for 'Speed'"));
    QCOMPARE(box.title, QString("Zorvane"));
    QVERIFY(!form()->isVisible());
}

void TestWindow::failureInAHandlerReachesTheReport()
{
    // A file the test never writes, so Open fails with the missing-file reason.
    const QString missing = fixture.settingsPath("no such file.txt");
    ScriptedChooser chooser;
    chooser.answer = missing.toStdU16String();
    fixture.create(&chooser);
    showForm();
    typeText(QStringLiteral("kept"));
    BoxReader box;
    box.arm();
    QTest::mouseClick(ui().btnOpen, Qt::LeftButton);

    QCOMPARE(box.title, QString("Zorvane"));
    // Only the start is compared, since the system's reason follows it.
    QVERIFY2(box.text.startsWith(QStringLiteral("Cannot open file \"%1\".").arg(missing)), qPrintable(box.text));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList({"OK"}));
    QCOMPARE(ui().m1->crLfText(), QString("kept"));
    QCOMPARE(qs(ui().sb1->SimpleText()), QString());
    // The program goes on.
    QTest::keyClicks(ui().m1, "!");
    // One more character gives "kept!", 5 units, showing the window still reacts after the report.
    QCOMPARE(ui().tbM->maximum(), 5);
}

void TestWindow::failureLeavingAnEventReachesTheReport()
{
    struct Thrower : QObject
    {
        // Throws from inside event delivery, so the exception leaves sendEvent.
        bool event(QEvent *) override { throw Failure(u"thrown from an event"); }
    } thrower;
    BoxReader box;
    box.arm();
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);
    // The box shows the message with a full stop added, as the paste report does for the capacity
    // message.
    QCOMPARE(box.text, QString("thrown from an event."));
    QCOMPARE(box.title, QString("Zorvane"));
}

void TestWindow::missingStyleIsReported()
{
    const QString before = qApp->styleSheet();
    BoxReader box;
    box.arm();
    QVERIFY(!TStyleManager::TrySetStyle(QStringLiteral("Granite Dusk")));
    QCOMPARE(box.text, QString("Style 'Granite Dusk' not found"));
    QCOMPARE(box.buttons, QStringList({"Close"}));
    // A failed style change leaves the current style sheet in place.
    QCOMPARE(qApp->styleSheet(), before);
}

int main(int argc, char *argv[])
{
    // Built by hand rather than through a QTEST macro, so the tests run under the program's own
    // Application class.
    Application application(argc, argv);
    TestWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window.moc"
