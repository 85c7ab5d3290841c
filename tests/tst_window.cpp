/*
 * Drives the main window TForm8 through Qt Test, checking its layout, fonts, sliders, commands,
 * typing, word-by-word playback, saved settings and error boxes. Before each test, init builds a
 * new form and empties the settings folder, and cleanup destroys the form afterwards, so no test
 * inherits another's window or settings. WordWatcher records what the word label paints and can
 * queue a click or a close after a chosen word. BoxReader answers modal message boxes from inside
 * their own event loop, so a test that raises one can carry on. Many expected numbers follow from
 * line breaks counting two units and from the speed slider's range of 200 to 1000.
 */
#include "Application.h"
#include "Commands.h"
#include "Failure.h"
#include "Fonts.h"
#include "Identity.h"
#include "StatusBar.h"
#include "StyleManager.h"
#include "fmMain.h"
#include "ui_fmMain.h"

#include <QAccessible>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// alpha, two spaces, beta, CR LF, gamma, CR LF: 20 code units once line breaks count 2.
const QString TwentyUnits = QStringLiteral("alpha  beta\ngamma\n");

// Records each word lWord paints, and runs an action once, queued, after a given word has
// been painted: it then takes effect in the pump that follows that word's wait.
class WordWatcher : public QObject
{
public:
    // Filters only this label's events, so paints of other widgets are never seen; the watcher
    // must exist before playback starts or early words are missed.
    explicit WordWatcher(QLabel *label) : label(label) { label->installEventFilter(this); }

    // A new action for a word replaces any earlier one for that word, and it fires at most once,
    // on that word's first paint after it was set.
    void after(const QString &word, std::function<void()> action) { actions[word] = std::move(action); }

    // Words in paint order, with repeated paints of the same word merged. A word shown again
    // later, as after Stop and then Play, is listed again.
    QStringList painted;

protected:
    // Never consumes the event, so the label still paints. Queuing the action takes it out of the
    // paint handler, so it runs from the event loop that playback waits in between words.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        const QString word = label->text();
        if (painted.isEmpty() || painted.constLast() != word)
            painted << word;
        if (auto action = actions.find(word); action != actions.end()) {
            // The timer uses the watcher as context, so a queued action is dropped if the watcher
            // is gone first; erasing the entry makes the action one-shot.
            QTimer::singleShot(0, this, std::move(action->second));
            actions.erase(action);
        }
        return false;
    }

private:
    QLabel *label;
    std::map<QString, std::function<void()>> actions;
};

// Answers the next modal box: records what it said and presses its first button.
struct BoxReader
{
    // If no box appears, the fields keep their defaults, so a comparison against a real title,
    // text, icon or button list fails.
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;

    // Must be called before the step that opens the box: that step blocks in the box's modal loop,
    // and the zero-delay timer fires inside that loop.
    void arm()
    {
        QTimer::singleShot(0, [this] { read(); });
    }

private:
    void read()
    {
        auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // If the timer fires before a modal box is up, it re-arms and looks again on the next pass
        // of the event loop.
        if (!box) {
            arm();
            return;
        }
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            buttons << button->text().remove(QLatin1Char('&'));
        // Clicking the first button closes the box and lets the blocked call return to the test.
        box->buttons().constFirst()->click();
    }
};

} // namespace

// Each private slot is one test case run by qExec, with init before it and cleanup after it; a
// slot with a _data partner runs once per row.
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
    void fonts();
    void fontsResolveToMatchingFaces();
    void slidersStartWithTheirLayoutValues();
    void speedLabelReadsTheSpeedOnceShown();
    void speedChangeSetsDelayAndLabel_data();
    void speedChangeSetsDelayAndLabel();
    void commandsAndTheirButtons_data();
    void commandsAndTheirButtons();
    void tabOrderRunsTextSpeedPosition();
    void firstCharacterSetsTheRange();
    void pastingAShorterTextPullsThePositionDown();
    void deletingTheTextKeepsTheRange();
    void playsTheTextWordByWord();
    void pauseThenPlayContinues();
    void stopThenPlayStartsAgain();
    void closeDuringPlaybackEndsItFirst();
    void settingsComeBackAtStart();
    void closingSavesSpeedAndPosition();
    void failedSaveIsReportedAndTheWindowStillCloses();
    void reportText_data();
    void reportText();
    void failureInAHandlerReachesTheReport();
    void failureLeavingAnEventReachesTheReport();
    void missingStyleIsReported();

private:
    // Valid only while form exists; every test reaches the controls through it.
    Ui::TForm8 &ui() { return form->controls(); }
    void showForm();
    void typeText(const QString &text);

    // Exists for the whole run; its path becomes the configuration home, so the form's settings
    // file is written here.
    QTemporaryDir settingsFolder;
    // Rebuilt by init for each test, and replaced inside tests that need a form built after some
    // change.
    std::unique_ptr<TForm8> form;
};

void TestWindow::initTestCase()
{
    QVERIFY(settingsFolder.isValid());
    // Set before applyIdentity and before any form exists, so every settings file the form reads
    // or writes lands under the temporary folder, at Tavrik/Zorvane.conf as later tests expect.
    qputenv("XDG_CONFIG_HOME", settingsFolder.path().toLocal8Bit());
    applyIdentity();
}

void TestWindow::init()
{
    // Emptying and recreating the folder means each new form starts with no saved speed or
    // position, so default slider values are checked from a clean state.
    QDir(settingsFolder.path()).removeRecursively();
    QDir().mkpath(settingsFolder.path());
    form = std::make_unique<TForm8>();
}

void TestWindow::cleanup()
{
    // Destroying the form here keeps a window or playback from one test out of the next.
    form.reset();
}

void TestWindow::showForm()
{
    form->show();
    // Geometry, centring and focus only mean something once the window is really exposed.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestWindow::typeText(const QString &text)
{
    // Sets the whole text in one change rather than by key presses, so the position slider's range
    // is updated once.
    ui().m1->setPlainText(text);
}

void TestWindow::controlsStandWhereTheLayoutPutsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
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
    auto control = form->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), geometry);
    // Each listed control that is not a label must have an accessible name for screen readers.
    QVERIFY(!control->accessibleName().isEmpty() || qobject_cast<QLabel *>(control));
}

void TestWindow::windowIsFixedWithOnlyACloseBox()
{
    showForm();
    QCOMPARE(form->objectName(), QString("Form8"));
    QCOMPARE(form->windowTitle(), QString("Zorvane"));
    // Size, minimum and maximum all equal make the window impossible to resize.
    QCOMPARE(form->size(), QSize(574, 399));
    QCOMPARE(form->minimumSize(), QSize(574, 399));
    QCOMPARE(form->maximumSize(), QSize(574, 399));
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form->backgroundRole(), QPalette::Button);
}

void TestWindow::windowOpensCentred()
{
    showForm();
    const QPoint screenCentre = form->screen()->availableGeometry().center();
    const QPoint windowCentre = form->frameGeometry().center();
    // Up to 2 pixels of Manhattan distance between the frame centre and the centre of the
    // available screen area is allowed, to absorb rounding when the leftover space is odd.
    QVERIFY2((screenCentre - windowCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("window centre %1,%2").arg(windowCentre.x()).arg(windowCentre.y())));
}

void TestWindow::windowIsAFrameToAssistiveTools()
{
    showForm();
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form.get());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QString("Zorvane"));
    QVERIFY(window->parent());
    // The window must sit directly under the application object in the accessibility tree.
    QCOMPARE(window->parent()->role(), QAccessible::Application);

    // The controls are still the window's own.
    QAccessibleInterface *position = QAccessible::queryAccessibleInterface(ui().tbM);
    QVERIFY(position);
    // Parent and child links must agree both ways, so tools walking down from the window reach the
    // position slider.
    QCOMPARE(position->parent(), window);
    QVERIFY(window->indexOfChild(position) >= 0);
    QCOMPARE(window->child(window->indexOfChild(position)), position);
}

void TestWindow::fonts()
{
    const QFont word = ui().lWord->font();
    QCOMPARE(word.family(), QString("Times New Roman"));
    QCOMPARE(word.pixelSize(), 48);
    // Polishing applies the style before the palette is read, so the checked colour is the one the
    // label paints with.
    ui().lWord->ensurePolished();
    QCOMPARE(ui().lWord->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
    QCOMPARE(ui().lWord->alignment(), Qt::AlignCenter);
    QVERIFY(ui().lWord->text().startsWith("Zorvane"));
    // The casts give the braced list a single element type, since the four controls have different
    // types.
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
    // Runs before the style is set and the form is built, so the faces exist when the fonts
    // resolve.
    Fonts::supplyMissingFonts();
    QVERIFY(TStyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri")));
    // The new form is built after the style sheet is applied, so its controls carry the style from
    // creation; assigning destroys the form made by init.
    form = std::make_unique<TForm8>();
    showForm();
    QCOMPARE(QFontInfo(ui().Label1->font()).family(), QString("Tahoma"));
    // The label's caption must fit within its width in the face actually resolved.
    QVERIFY(ui().Label1->fontMetrics().horizontalAdvance(ui().Label1->text()) <= ui().Label1->width());
    const QString serif = QFontInfo(ui().lWord->font()).family();
    // QFontInfo reports the face really used, so either serif name is accepted.
    QVERIFY2(serif == "Times New Roman" || serif == "Liberation Serif", qPrintable(serif));
    QCOMPARE(QFontInfo(ui().lWord->font()).pixelSize(), 48);
    ui().lWord->ensurePolished();
    QCOMPARE(ui().lWord->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
    // Clears the application-wide style sheet so later tests see the default styling.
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
    // The position slider shows no tip while dragging, unlike the speed slider.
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
    QCOMPARE(ui().sb1->SimpleText(), QString());
    QVERIFY(!ui().sb1->isSizeGripEnabled());
}

void TestWindow::speedLabelReadsTheSpeedOnceShown()
{
    // Before the first show the label keeps its layout caption; showing fills in the speed.
    QCOMPARE(ui().lWPM->text(), QString("Words per minute"));
    showForm();
    QCOMPARE(ui().lWPM->text(), QString("Words per minute: 200"));
    // 300 is 60000 divided by the default speed of 200; every expected delay in these tests
    // follows that division.
    QCOMPARE(TForm8::playbackState().Delay, 300);
}

void TestWindow::speedChangeSetsDelayAndLabel_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("delay");
    // 960 gives 62.5, expected 62, and 320 gives 187.5, expected 188, so halves go to the even
    // neighbour; 1200 is clamped to the maximum 1000, which gives 60.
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
    // setPosition clamps to the slider's maximum, so the label never shows more than 1000.
    const int shown = std::min(speed, 1000);
    QCOMPARE(ui().lWPM->text(), QStringLiteral("Words per minute: %1").arg(shown));
    QCOMPARE(TForm8::playbackState().Delay, delay);
}

void TestWindow::commandsAndTheirButtons_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("glyph");
    QTest::addColumn<QString>("button");
    QTest::newRow("Open") << "akOpen" << "Open" << 0 << "btnOpen";
    QTest::newRow("Stop") << "akStop" << "Stop" << 1 << "btnStop";
    // Glyph indices do not follow button order: Play uses glyph 3 and Pause glyph 2.
    QTest::newRow("Play") << "akPlay" << "Play" << 3 << "SpeedButton1";
    QTest::newRow("Pause") << "akPause" << "Pause" << 2 << "SpeedButton2";
}

void TestWindow::commandsAndTheirButtons()
{
    QFETCH(QString, command);
    QFETCH(QString, caption);
    QFETCH(int, glyph);
    QFETCH(QString, button);
    showForm();
    auto action = form->findChild<Command *>(command);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->imageIndex(), glyph);
    QVERIFY(action->shortcut().isEmpty());
    QVERIFY(action->isEnabled());
    // Equal cache keys mean the action shows the very icon the image list holds for that index.
    QCOMPARE(action->icon().cacheKey(), form->ImageList1->glyph(glyph).cacheKey());
    QVERIFY(!form->ImageList1->glyph(glyph).pixmap(QSize(26, 26)).isNull());

    auto speedButton = form->findChild<SpeedButton *>(button);
    QVERIFY(speedButton);
    QCOMPARE(speedButton->defaultAction(), action);
    QCOMPARE(speedButton->text(), caption);
    // NoFocus keeps a click on these buttons from taking focus from the text, which keeps them out
    // of the tab order checked below.
    QCOMPARE(speedButton->focusPolicy(), Qt::NoFocus);
    QSignalSpy executed(action, &Command::Execute);
    // The stub returns an empty path, so no file dialog blocks the click.
    if (command == "akOpen")
        form->chooseFile = [] { return QString(); };
    QTest::mouseClick(speedButton, Qt::LeftButton);
    // Exactly one Execute per click shows that the button fires its default action once.
    QCOMPARE(executed.count(), 1);
}

void TestWindow::tabOrderRunsTextSpeedPosition()
{
    showForm();
    ui().tbSpeed->setFocus();
    // Tab from the speed slider moves to the position slider and then to the text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui().tbM);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui().m1);
    // Inside m1, Tab and Return are typed into the text instead of moving focus.
    QTest::keyClick(ui().m1, Qt::Key_Tab);
    QTest::keyClick(ui().m1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), ui().m1);
    // Text reports the line break as CR LF, which is why a line break counts two units in the
    // slider range.
    QCOMPARE(ui().m1->Text(), QString("\t\r\n"));
}

void TestWindow::firstCharacterSetsTheRange()
{
    showForm();
    QSignalSpy changed(ui().tbM, &TrackBar::Changed);
    QTest::keyClicks(ui().m1, "a");
    QCOMPARE(ui().tbM->minimum(), 1);
    // One character gives a range of 1 to 1 with a tick interval of 0.
    QCOMPARE(ui().tbM->maximum(), 1);
    QCOMPARE(ui().tbM->Position(), 1);
    QCOMPARE(ui().tbM->tickInterval(), 0);
    // The position stays at 1, so narrowing the range emits no Changed.
    QCOMPARE(changed.count(), 0);

    QTest::keyClick(ui().m1, Qt::Key_Return);
    // "a" is 1 unit and the line break 2, so the maximum is 3.
    QCOMPARE(ui().tbM->maximum(), 3); // the line break counts 2
}

void TestWindow::pastingAShorterTextPullsThePositionDown()
{
    showForm();
    typeText(QString(5000, QLatin1Char('x')));
    ui().tbM->setPosition(3000);
    QSignalSpy changed(ui().tbM, &TrackBar::Changed);
    ui().m1->selectAll();
    // Replacing the selection shrinks the maximum below the position 3000, so the position is
    // pulled down to the new maximum 1000 and Changed is emitted exactly once.
    ui().m1->insertPlainText(QString(1000, QLatin1Char('y')));
    QCOMPARE(ui().tbM->maximum(), 1000);
    QCOMPARE(ui().tbM->Position(), 1000);
    // Tick intervals are about a tenth of the maximum: 1000 gives 100, 35 gives 4 (3.5 rounded
    // up), 1 gives 0.
    QCOMPARE(ui().tbM->tickInterval(), 100);
    QCOMPARE(changed.count(), 1);
}

void TestWindow::deletingTheTextKeepsTheRange()
{
    showForm();
    typeText(QString(35, QLatin1Char('x')));
    ui().tbM->setPosition(20);
    ui().m1->selectAll();
    QTest::keyClick(ui().m1, Qt::Key_Delete);
    QCOMPARE(ui().m1->Text(), QString());
    // Emptying the text leaves the range, position and ticks of the 35-character text, so the
    // slider never falls to an empty range.
    QCOMPARE(ui().tbM->maximum(), 35);
    QCOMPARE(ui().tbM->Position(), 20);
    QCOMPARE(ui().tbM->tickInterval(), 4);
}

void TestWindow::playsTheTextWordByWord()
{
    showForm();
    // At top speed each word waits 60, keeping playback short.
    ui().tbSpeed->setPosition(1000);
    typeText(TwentyUnits);
    QCOMPARE(ui().tbM->maximum(), 20);
    WordWatcher watcher(ui().lWord);
    // The click returns only when playback ends, pauses or stops, so painted can be checked
    // straight after it.
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    QCOMPARE(watcher.painted, QStringList({"alpha", "beta", "gamma"}));
    // Playback ends with the position on the text's last unit, 20.
    QCOMPARE(ui().tbM->Position(), 20);
    QCOMPARE(ui().lWord->text(), QString("gamma"));
    QVERIFY(!form->isPlaying());
}

void TestWindow::pauseThenPlayContinues()
{
    showForm();
    ui().tbSpeed->setPosition(1000);
    typeText(TwentyUnits);
    WordWatcher watcher(ui().lWord);
    // The pause click is queued after beta is painted, so it lands in the wait before gamma.
    watcher.after("beta", [this] { QTest::mouseClick(ui().SpeedButton2, Qt::LeftButton); });
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    QCOMPARE(watcher.painted, QStringList({"alpha", "beta"}));
    // alpha, the two spaces and beta fill units 1 to 11, so 12 is the unit just after beta, where
    // playback resumes.
    QCOMPARE(ui().tbM->Position(), 12);
    QCOMPARE(ui().lWord->text(), QString("beta"));

    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    // Play after Pause goes on from gamma instead of starting at alpha.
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
    // Stop returns the position to 1 but leaves beta on the label.
    QCOMPARE(ui().tbM->Position(), 1);
    QCOMPARE(ui().lWord->text(), QString("beta"));

    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    // Play after Stop starts again from alpha.
    QCOMPARE(watcher.painted, QStringList({"alpha", "beta", "alpha", "beta", "gamma"}));
}

void TestWindow::closeDuringPlaybackEndsItFirst()
{
    showForm();
    ui().tbSpeed->setPosition(1000);
    typeText(QStringLiteral("one two three four five six"));
    WordWatcher watcher(ui().lWord);
    bool visibleAfterClose = false;
    watcher.after("two", [this] { form->close(); });
    // If playback went on after the close, this action would record whether the form was still
    // visible when three appeared.
    watcher.after("three", [&] { visibleAfterClose = form->isVisible(); });
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);

    // Playback ended before three was painted, so the second action never ran.
    QCOMPARE(watcher.painted, QStringList({"one", "two"}));
    QVERIFY(!form->isVisible());
    QVERIFY(!visibleAfterClose); // no word was shown after the close
    // Closing during playback still writes the settings file.
    QVERIFY(QFile::exists(settingsFolder.filePath("Tavrik/Zorvane.conf")));
}

void TestWindow::settingsComeBackAtStart()
{
    // The form made by init is destroyed before the file is written, so only the new form reads
    // it.
    form.reset();
    QDir().mkpath(settingsFolder.filePath("Tavrik"));
    QFile file(settingsFolder.filePath("Tavrik/Zorvane.conf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written in the INI layout, with both values under the General group.
    file.write("[General]\nPosition=40\nSpeed=480\n");
    file.close();

    form = std::make_unique<TForm8>();
    showForm();
    QCOMPARE(ui().tbSpeed->Position(), 480);
    QCOMPARE(ui().tbM->Position(), 40);
    QCOMPARE(ui().lWPM->text(), QString("Words per minute: 480"));
    // 60000 divided by 480 is 125.
    QCOMPARE(TForm8::playbackState().Delay, 125);
}

void TestWindow::closingSavesSpeedAndPosition()
{
    showForm();
    ui().tbSpeed->setPosition(700);
    // With no text typed the range is still 1 to 1000, so 321 is kept.
    ui().tbM->setPosition(321);
    QVERIFY(form->close());

    QFile file(settingsFolder.filePath("Tavrik/Zorvane.conf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QVERIFY(lines.contains("Speed=700"));
    QVERIFY(lines.contains("Position=321"));
}

void TestWindow::failedSaveIsReportedAndTheWindowStillCloses()
{
    showForm();
    QDir(settingsFolder.filePath("Tavrik")).removeRecursively();
    // A plain file with the settings folder's name stops the folder from being created, so saving
    // fails.
    QFile blocker(settingsFolder.filePath("Tavrik")); // a file where the folder should be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    BoxReader box;
    box.arm();
    // close blocks in the report box until BoxReader clicks its button.
    form->close();
    // No full stop is added because the message ends in a quote.
    QCOMPARE(box.text, QString("Failed to set data for 'Speed'"));
    QCOMPARE(box.title, QString("Zorvane"));
    // The window closes even though saving failed.
    QVERIFY(!form->isVisible());
}

void TestWindow::reportText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // A full stop is added only when the last character's code is above the full stop's: letters,
    // digits and the slash get one, while the quote and exclamation mark sit below it and get
    // none. An existing full stop is kept, and an empty message stays empty.
    QTest::newRow("letter gets a full stop") << "Text exceeds memo capacity" << "Text exceeds memo capacity.";
    QTest::newRow("full stop kept") << "Done." << "Done.";
    QTest::newRow("quote is below the full stop") << "Failed to set data for 'Speed'"
                                                  << "Failed to set data for 'Speed'";
    QTest::newRow("exclamation is below the full stop") << "Freeware!" << "Freeware!";
    QTest::newRow("slash is above the full stop") << "in /tmp/" << "in /tmp/.";
    QTest::newRow("digit is above the full stop") << "error 2" << "error 2.";
    QTest::newRow("non-ASCII letter") << u8"Błąd" << u8"Błąd.";
    QTest::newRow("empty") << "" << "";
}

void TestWindow::reportText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(Application::reportText(message), shown);
}

void TestWindow::failureInAHandlerReachesTheReport()
{
    showForm();
    typeText(QStringLiteral("kept"));
    const QString missing = settingsFolder.filePath("no such file.txt");
    // The path points into the emptied settings folder, where no such file exists, so opening
    // fails inside the Open handler.
    form->chooseFile = [&] { return missing; };
    BoxReader box;
    box.arm();
    QTest::mouseClick(ui().btnOpen, Qt::LeftButton);

    QCOMPARE(box.title, QString("Zorvane"));
    // Only the start is compared, since more text may follow the file name.
    QVERIFY2(box.text.startsWith(QStringLiteral("Cannot open file \"%1\".").arg(missing)), qPrintable(box.text));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList({"OK"}));
    // The failed open leaves the text and the status bar as they were.
    QCOMPARE(ui().m1->Text(), QString("kept"));
    QCOMPARE(ui().sb1->SimpleText(), QString());
    // The program goes on.
    QTest::keyClicks(ui().m1, "!");
    // "kept" plus "!" makes five units, showing the form still handles typing after the report.
    QCOMPARE(ui().tbM->maximum(), 5);
}

void TestWindow::failureLeavingAnEventReachesTheReport()
{
    struct Thrower : QObject {
        // Every event sent to this object throws a Failure.
        bool event(QEvent *) override { throw Failure(QStringLiteral("thrown from an event")); }
    } thrower;
    BoxReader box;
    box.arm();
    QEvent event(QEvent::User);
    // sendEvent must return to the test after the report is shown; the text gets a full stop
    // because it ends in a letter.
    QCoreApplication::sendEvent(&thrower, &event);
    QCOMPARE(box.text, QString("thrown from an event."));
    QCOMPARE(box.title, QString("Zorvane"));
}

void TestWindow::missingStyleIsReported()
{
    const QString before = qApp->styleSheet();
    BoxReader box;
    box.arm();
    // TrySetStyle returns false for a style name it cannot find.
    QVERIFY(!TStyleManager::TrySetStyle(QStringLiteral("Granite Dusk")));
    QCOMPARE(box.text, QString("Style 'Granite Dusk' not found"));
    // This report offers a Close button, unlike the single OK of a failure inside a handler.
    QCOMPARE(box.buttons, QStringList({"Close"}));
    // A failed style change leaves the application's style sheet untouched.
    QCOMPARE(qApp->styleSheet(), before);
}

int main(int argc, char *argv[])
{
    // The program's own Application is created before qExec, so reports and report text in the
    // tests come from the same Application the program uses.
    Application application(argc, argv);
    TestWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window.moc"
