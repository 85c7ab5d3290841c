/*
 * Drives the main form's Open command end to end: the file dialog's filters and working directory,
 * how loaded bytes are decoded and their line breaks rewritten, what stays unchanged on reopen,
 * cancel and failure, and opening while playback runs. init creates and shows a fresh TForm8 for
 * each test and cleanup destroys it. One temporary folder, holding the fixtures and the config
 * location, lives for the whole run. Most tests set the form's chooseFile to a lambda returning a
 * fixed path, so clicking btnOpen skips the dialog. Error boxes are answered by a zero-delay timer
 * that fires while the box's modal loop runs.
 */
#include "Application.h"
#include "Identity.h"
#include "Memo.h"
#include "StatusBar.h"
#include "TrackBar.h"
#include "fmMain.h"
#include "ui_fmMain.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Presses the first button of the next modal box and keeps its text.
QString answerNextBox()
{
    // When no modal box is showing, the empty result fails the caller's startsWith check.
    auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return QString();
    const QString text = box->text();
    // Clicking a button closes the box and ends its modal loop, letting the open handling go on.
    box->buttons().constFirst()->click();
    return text;
}

} // namespace

class TestOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dialogSettings();
    void allFilesEntryShowsNamesWithoutADot();
    void dialogKeepsTheWorkingDirectory();
    void loadsTextAndNamesTheFile_data();
    void loadsTextAndNamesTheFile();
    void reopeningTheSameFileChangesNothing();
    void newFileKeepsThePositionPulledDown();
    void cancelChangesNothing();
    void failuresKeepTextAndStatus_data();
    void failuresKeepTextAndStatus();
    void fileOpenedDuringPlaybackIsReadOn();
    void aBookOfThreeHundredThousandLinesOpensAndPlays();

private:
    // Valid only between init and cleanup, while form exists.
    Ui::TForm8 &ui() { return form->controls(); }
    QString writeFile(const QString &name, const QByteArray &bytes);
    QString openExpectingError(const QString &path);

    // Verified in initTestCase; every fixture and the config location live inside it until the
    // test object is destroyed.
    QTemporaryDir folder;
    std::unique_ptr<TForm8> form;
};

void TestOpen::initTestCase()
{
    QVERIFY(folder.isValid());
    // Set before applyIdentity, so configuration read or written during the run stays inside the
    // temporary folder.
    qputenv("XDG_CONFIG_HOME", folder.filePath("config").toLocal8Bit());
    applyIdentity();
}

void TestOpen::init()
{
    form = std::make_unique<TForm8>();
    form->show();
    // Clicks and paint-event checks need a visible window.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestOpen::cleanup()
{
    form.reset();
}

QString TestOpen::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // A short write counts as failure too; qFatal stops the run because every later check depends
    // on the fixture.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

QString TestOpen::openExpectingError(const QString &path)
{
    QString reported;
    // The timer is set before the click, so it fires from inside the error box's modal loop. It
    // captures reported by reference, and that value is what gets returned.
    QTimer::singleShot(0, [&] { reported = answerNextBox(); });
    // With chooseFile replaced, btnOpen takes this path instead of showing od1.
    form->chooseFile = [path] { return path; };
    QTest::mouseClick(ui().btnOpen, Qt::LeftButton);
    return reported;
}

void TestOpen::dialogSettings()
{
    QFileDialog *dialog = form->od1;
    QVERIFY(dialog);
    // Filter strings are compared verbatim; the first one must start selected.
    QCOMPARE(dialog->nameFilters(), QStringList({"Pliki textowe (*.txt)", "Wszystkie pliki (*.*)"}));
    QCOMPARE(dialog->selectedNameFilter(), QString("Pliki textowe (*.txt)"));
    QCOMPARE(dialog->defaultSuffix(), QString("txt"));
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QVERIFY(dialog->isSizeGripEnabled());
}

void TestOpen::allFilesEntryShowsNamesWithoutADot()
{
    QFileDialog *dialog = form->od1;
    auto model = dialog->findChild<QFileSystemModel *>();
    QVERIFY(model);
    auto types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    // The model holds only the patterns of the selected entry.
    QCOMPARE(model->nameFilters(), QStringList({"*.txt"}));
    QTest::keyClick(types, Qt::Key_Down); // the user picks the second entry
    QCOMPARE(dialog->selectedNameFilter(), QString("Wszystkie pliki (*.*)"));
    QVERIFY(model->nameFilters().isEmpty()); // no pattern: README and Makefile show too
    QTest::keyClick(types, Qt::Key_Up);
    QCOMPARE(model->nameFilters(), QStringList({"*.txt"}));
}

void TestOpen::dialogKeepsTheWorkingDirectory()
{
    // The path is taken before the click and must be back afterwards, even though the callback
    // moves it while the dialog is open.
    const QString before = QDir::currentPath();
    // Runs inside the dialog's modal loop: it browses, changes the process's current directory,
    // then cancels.
    QTimer::singleShot(0, [this] {
        form->od1->setDirectory(folder.path());
        QDir::setCurrent(folder.path()); // as if browsing had moved it
        form->od1->reject();
    });
    QTest::mouseClick(ui().btnOpen, Qt::LeftButton);
    QCOMPARE(QDir::currentPath(), before);
}

void TestOpen::loadsTextAndNamesTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Each row gives raw file bytes and the text the memo must then hold. Byte order marks vanish,
    // UTF-16 of either order is decoded, and unmarked bytes are read as windows-1252. Every LF, CR
    // or CR LF becomes CR LF, so LF followed by CR counts as two breaks: "c\n\rd" becomes
    // "c\r\n\r\nd".
    QTest::newRow("UTF-8 mark dropped") << QByteArray("\xEF\xBB\xBFZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\n")
                                        << QString(u8"Zażółć\r\n");
    // The explicit length 8 keeps the embedded NUL bytes, which the plain char pointer constructor
    // would stop at.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE" "a\0\n\0b\0", 8) << QString("a\r\nb");
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0a\0\r\0b", 8) << QString("a\r\nb");
    QTest::newRow("bare LF breaks count 2") << QByteArray("one\ntwo\nthree\n") << QString("one\r\ntwo\r\nthree\r\n");
    QTest::newRow("bare CR and mixed") << QByteArray("a\rb\r\nc\n\rd") << QString("a\r\nb\r\nc\r\n\r\nd");
    QTest::newRow("windows-1252 without a mark") << QByteArray("caf\xE9 \x80") << QString(u8"café €");
}

void TestOpen::loadsTextAndNamesTheFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString path = writeFile("fixture.txt", bytes);
    form->chooseFile = [path] { return path; };
    QTest::mouseClick(ui().btnOpen, Qt::LeftButton);

    QCOMPARE(ui().m1->Text(), text);
    // The maximum counts code units with each CR LF as two; "one\r\ntwo\r\nthree\r\n", for
    // example, gives 17.
    QCOMPARE(ui().tbM->maximum(), text.size());
    QCOMPARE(ui().sb1->SimpleText(), "Dokument" + path);
}

void TestOpen::reopeningTheSameFileChangesNothing()
{
    const QString path = writeFile("same.txt", "alpha beta\ngamma\n");
    form->openFile(path);
    ui().tbM->setPosition(7);
    // The spies are attached only after the first load, so they count signals from the second
    // openFile alone.
    QSignalSpy textChanged(ui().m1, &Memo::Changed);
    QSignalSpy positionChanged(ui().tbM, &TrackBar::Changed);
    form->openFile(path);
    QCOMPARE(textChanged.count(), 0);
    QCOMPARE(positionChanged.count(), 0);
    QCOMPARE(ui().tbM->Position(), 7);
}

void TestOpen::newFileKeepsThePositionPulledDown()
{
    form->openFile(writeFile("long.txt", QByteArray(3000, 'x')));
    // A new file keeps the position while it fits. 2500 survives the move from 3000 to 4000
    // characters, and the move to 100 pulls it down to the new maximum.
    ui().tbM->setPosition(2500);
    form->openFile(writeFile("longer.txt", QByteArray(4000, 'y')));
    QCOMPARE(ui().tbM->Position(), 2500);
    form->openFile(writeFile("short.txt", QByteArray(100, 'z')));
    QCOMPARE(ui().tbM->maximum(), 100);
    QCOMPARE(ui().tbM->Position(), 100);
}

void TestOpen::cancelChangesNothing()
{
    const QString path = writeFile("first.txt", "first");
    form->openFile(path);
    QSignalSpy textChanged(ui().m1, &Memo::Changed);
    // An empty path behaves as a cancelled dialog; text, status and signals must stay as they were
    // after the first load.
    form->chooseFile = [] { return QString(); };
    QTest::mouseClick(ui().btnOpen, Qt::LeftButton);
    QCOMPARE(textChanged.count(), 0);
    QCOMPARE(ui().m1->Text(), QString("first"));
    QCOMPARE(ui().sb1->SimpleText(), "Dokument" + path);
}

void TestOpen::failuresKeepTextAndStatus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // The %1 in each message is filled with the fixture's full path, and only the start of the
    // reported text is compared. The folder row therefore stops after the first sentence.
    QTest::newRow("missing file") << "missing.txt"
                                  << "Cannot open file \"%1\". No such file or directory.";
    QTest::newRow("a folder") << "folder.txt" << "Cannot open file \"%1\". ";
    QTest::newRow("text above capacity") << "huge.txt" << "Text exceeds memo capacity.";
    QTest::newRow("more lines than the capacity") << "lines.txt" << "Text exceeds memo capacity.";
    QTest::newRow("a line longer than the capacity") << "line.txt" << "Text exceeds memo capacity.";
}

void TestOpen::failuresKeepTextAndStatus()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // A good file is loaded first; its text and status must survive the failure.
    const QString kept = writeFile("kept.txt", "kept text");
    form->openFile(kept);

    const QString path = folder.filePath(name);
    // Each fixture is shaped to fail in its named way. missing.txt is simply never created.
    if (name == "folder.txt") {
        QDir().mkpath(path);
    } else if (name == "huge.txt") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(Memo::Capacity) + 1)); // NUL bytes: one code unit each
    } else if (name == "lines.txt") {
        writeFile(name, QByteArray(Memo::LineCapacity, '\n')); // one line more than the line breaks
    } else if (name == "line.txt") {
        // A single line one character longer than LineLengthCapacity.
        writeFile(name, QByteArray(Memo::LineLengthCapacity + 1, 'x'));
    }

    const QString reported = openExpectingError(path);
    // QVERIFY2 prints the reported text when the prefix does not match.
    QVERIFY2(reported.startsWith(message.arg(path)), qPrintable(reported));
    QCOMPARE(ui().m1->Text(), QString("kept text"));
    QCOMPARE(ui().sb1->SimpleText(), "Dokument" + kept);
}

void TestOpen::fileOpenedDuringPlaybackIsReadOn()
{
    ui().tbSpeed->setPosition(1000);
    ui().m1->setText(QStringLiteral("alpha beta gamma"));
    // Playback starts on "alpha beta gamma". Once alpha is painted, this file is opened, so the
    // next word shown must come from the new text.
    const QString path = writeFile("during.txt", "alpha omega");
    QStringList painted;
    // Records each new text lWord paints, skips repeat paints of the same word, and never consumes
    // the event. On alpha it schedules the open for after the paint rather than loading inside the
    // paint event.
    struct Filter : QObject {
        QLabel *word;
        QStringList *painted;
        std::function<void()> onAlpha;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && (painted->isEmpty() || painted->constLast() != word->text())) {
                *painted << word->text();
                if (word->text() == "alpha")
                    QTimer::singleShot(0, onAlpha);
            }
            return false;
        }
    } filter;
    filter.word = ui().lWord;
    filter.painted = &painted;
    filter.onAlpha = [&] { form->openFile(path); };
    ui().lWord->installEventFilter(&filter);
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    ui().lWord->removeEventFilter(&filter);
    // beta and gamma from the old text must never be painted.
    QCOMPARE(painted, QStringList({"alpha", "omega"}));
}

// A long book, in lines of a few words: it fits the text box, and plays to its end.
void TestOpen::aBookOfThreeHundredThousandLinesOpensAndPlays()
{
    QByteArrayList lines;
    for (int i = 0; i < 300000; ++i)
        lines << (i % 8 == 7 ? QByteArray() : "Line " + QByteArray::number(i) + " of the book reads on.");
    const QString path = writeFile("book.txt", lines.join('\n'));
    form->openFile(path);
    QCOMPARE(ui().sb1->SimpleText(), "Dokument" + path);
    // 300000 lines joined by 299999 LF still give one block per line after the breaks become CR
    // LF.
    QCOMPARE(ui().m1->document()->blockCount(), 300000);
    const QString &text = ui().m1->Text();
    QCOMPARE(ui().tbM->maximum(), int(text.size()));
    QVERIFY(text.endsWith(QLatin1String("\r\nLine 299998 of the book reads on.\r\n")));

    ui().tbSpeed->setPosition(1000);
    // Playback starts just inside the last text line, so only its seven words remain and it must
    // finish at the track bar's maximum.
    ui().tbM->setPosition(int(text.lastIndexOf(QLatin1String("Line 299998"))) + 1);
    QStringList painted;
    struct Filter : QObject {
        QLabel *word;
        QStringList *painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && (painted->isEmpty() || painted->constLast() != word->text()))
                *painted << word->text();
            return false;
        }
    } filter;
    filter.word = ui().lWord;
    filter.painted = &painted;
    ui().lWord->installEventFilter(&filter);
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    ui().lWord->removeEventFilter(&filter);
    QCOMPARE(painted, QStringList({"Line", "299998", "of", "the", "book", "reads", "on."}));
    QCOMPARE(ui().tbM->Position(), ui().tbM->maximum());
}

int main(int argc, char *argv[])
{
    // Constructing Application before qExec, rather than using QTEST_MAIN, runs the tests under
    // the program's own application class.
    Application application(argc, argv);
    TestOpen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_open.moc"
