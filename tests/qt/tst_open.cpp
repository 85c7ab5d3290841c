/*
 * Exercises the window's Open command end to end with Qt Test: main runs a TestOpen object through
 * QTest::qExec, and around each test function init builds a fresh window through WindowFixture,
 * wired to the scripted chooser, while cleanup destroys it. Most cases set chooser.answer and
 * click the Open button, or call openFile directly, then read the text box, the position bar and
 * the status panel. Cases that need the real QFileDialog rebuild the window without the chooser
 * and drive the dialog from a zero-delay timer, because the click runs the dialog's own event loop
 * and returns only after it closes. initTestCase writes the folder of sparse texts for the column
 * measurements once, and every case shares the temporary folder member.
 */
#include "Application.h"
#include "Identity.h"
#include "OpenDialog.h"
#include "StyleManager.h"
#include "WindowTestSupport.h"

#include <QComboBox>
#include <QCompleter>
#include <QDirIterator>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTreeView>

namespace {

// The folder of texts that the Open dialog's columns are measured on, and its subfolder.
const int ColumnsFolderEntries = 45;

} // namespace

// QTest runs the private slots in declaration order, and each _data slot feeds rows to the slot of
// the same name without the suffix.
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
    void dialogOpensWhereItWasLeft();
    void dialogShowsWholeColumns_data();
    void dialogShowsWholeColumns();
    void completionListClosesWithTheDialog();
    void aRunWritesNoFileButTheSettings_data();
    void aRunWritesNoFileButTheSettings();
    void loadsTextAndNamesTheFile_data();
    void loadsTextAndNamesTheFile();
    void statusBarShowsTheFileName_data();
    void statusBarShowsTheFileName();
    void reopeningTheSameFileChangesNothing();
    void newFileKeepsThePositionPulledDown();
    void cancelChangesNothing();
    void failuresKeepTextAndStatus_data();
    void failuresKeepTextAndStatus();
    void fileOpenedDuringPlaybackIsReadOn();
    void aBookOfThreeHundredThousandLinesOpensAndPlays();

private:
    const FormWidgets &ui() const { return fixture.ui(); }
    TForm8 *form() const { return fixture.form(); }
    QString writeFile(const QString &name, const QByteArray &bytes);
    QString openExpectingError(const QString &path);
    // Calls the form's openFile directly, skipping both the chooser and the button.
    void open(const QString &path) { form()->openFile(path.toStdU16String()); }
    void chooseInTheDialog(const QString &path);
    bool showWithTheDialog();

    // Holds every fixture file of the run and lives as long as the test object, so files written
    // by one case are still there in later ones.
    QTemporaryDir folder;
    WindowFixture fixture;
    // Answers Open in place of the dialog whenever the window was created with it;
    // cancelChangesNothing resets answer to get a cancelled choice.
    ScriptedChooser chooser;
};

void TestOpen::initTestCase()
{
    // A failure here stops the whole run, because QTest skips every case once initTestCase fails.
    QVERIFY(folder.isValid());
    applyIdentity();

    // For the dialog's columns: texts of all sizes up to a gigabyte, sparse so that they
    // take no room, with dates of wide months and hours, and enough of them for a scroll bar.
    const QDir texts(folder.filePath("columns"));
    // mkpath makes both the columns folder and its subfolder, and that subfolder is the 45th entry
    // the dialog lists.
    QVERIFY(texts.mkpath("teksty"));
    struct Fixture
    {
        QString name;
        qint64 size;
        QDateTime modified;
    };
    // 1023 * 1024 * 1024 = 1,072,693,248 bytes, just under a gigabyte, is the largest size in the
    // folder.
    QList<Fixture> fixtures = {
        {"duzy tekst do cwiczen.txt", 17'000'000, QDateTime(QDate(2024, 9, 30), QTime(23, 59, 59))},
        {"krotki.txt", 13, QDateTime(QDate(2025, 12, 16), QTime(4, 57, 20))},
        {"liczby.txt", 108'894, QDateTime(QDate(2023, 5, 28), QTime(18, 8, 8))},
        {"ksiazka.txt", qint64(1023) * 1024 * 1024, QDateTime(QDate(2022, 11, 22), QTime(22, 22, 22))},
    };
    // Stops once 44 files are listed, so 4 named files plus tekst-01 to tekst-40 are added; the
    // subfolder brings the entries to ColumnsFolderEntries. File i gets i * 1000 bytes, day i % 28
    // + 1 and hour i % 24, so i = 30 gives 30,000 bytes on 3 February at 06:00.
    for (int i = 1; fixtures.size() + 1 < ColumnsFolderEntries; ++i)
        fixtures.append({QStringLiteral("tekst-%1.txt").arg(i, 2, 10, QLatin1Char('0')), qint64(i) * 1000,
                         QDateTime(QDate(2024, 2, i % 28 + 1), QTime(i % 24, 0))});
    for (const Fixture &fixture : fixtures) {
        QFile file(texts.filePath(fixture.name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize extends the empty file to its size without writing any data.
        QVERIFY(file.resize(fixture.size));
        // The time is set after the resize, which would otherwise move the modification time to
        // now.
        QVERIFY(file.setFileTime(fixture.modified, QFileDevice::FileModificationTime));
    }
}

// Open asks the suite's chooser, but in the cases of the dialog itself.
void TestOpen::init()
{
    fixture.create(&chooser);
    // If the window fails to show, the case fails here and its body never runs.
    QVERIFY(fixture.show());
}

// Returns show's result instead of checking it, because QVERIFY can only be used in a function
// returning void; callers wrap the call in QVERIFY.
bool TestOpen::showWithTheDialog()
{
    fixture.create();
    return fixture.show();
}

void TestOpen::cleanup()
{
    // Runs after every case, failed ones included, so each init starts from a destroyed window.
    fixture.destroy();
}

void TestOpen::chooseInTheDialog(const QString &path)
{
    chooser.answer = path.toStdU16String();
}

QString TestOpen::writeFile(const QString &name, const QByteArray &bytes)
{
    // Opening WriteOnly truncates, so rows that reuse a name such as fixture.txt start from an
    // empty file.
    QString path = folder.filePath(name);
    QFile file(path);
    // qFatal ends the whole run, since a helper that returns a QString cannot use QVERIFY.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

QString TestOpen::openExpectingError(const QString &path)
{
    BoxReader box;
    // The reader is armed before the click, and its text is read only after the click returns.
    box.arm();
    chooseInTheDialog(path);
    QTest::mouseClick(ui().btnOpen, Qt::LeftButton);
    return box.text;
}

void TestOpen::dialogSettings()
{
    // The form keeps its QFileDialog even when the chooser answers Open, so the settings can be
    // read without ever showing it.
    QFileDialog *dialog = form()->openDialog;
    QVERIFY(dialog);
    QCOMPARE(dialog->nameFilters(), QStringList({"Pliki textowe (*.txt)", "Wszystkie pliki (*.*)"}));
    QCOMPARE(dialog->selectedNameFilter(), QString("Pliki textowe (*.txt)"));
    QCOMPARE(dialog->defaultSuffix(), QString("txt"));
    // ExistingFile accepts exactly one file that already exists.
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QVERIFY(dialog->isSizeGripEnabled());
}

void TestOpen::allFilesEntryShowsNamesWithoutADot()
{
    QFileDialog *dialog = form()->openDialog;
    // The model and the combo are children of Qt's widget-based dialog, found by type and by
    // object name.
    auto model = dialog->findChild<QFileSystemModel *>();
    QVERIFY(model);
    auto types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QCOMPARE(model->nameFilters(), QStringList({"*.txt"}));
    // The Down key moves the combo to the next entry, as a user's choice would.
    QTest::keyClick(types, Qt::Key_Down); // the user picks the second entry
    QCOMPARE(dialog->selectedNameFilter(), QString("Wszystkie pliki (*.*)"));
    QVERIFY(model->nameFilters().isEmpty()); // no pattern: README and Makefile show too
    // Returning to the first entry must bring the *.txt pattern back.
    QTest::keyClick(types, Qt::Key_Up);
    QCOMPARE(model->nameFilters(), QStringList({"*.txt"}));
}

void TestOpen::dialogKeepsTheWorkingDirectory()
{
    QVERIFY(showWithTheDialog());
    // Taken before the click, while the dialog is not yet open.
    const QString before = QDir::currentPath();
    // Fires inside the modal loop the click starts, so the dialog is already up when the lambda
    // runs.
    QTimer::singleShot(0, [this] {
        form()->openDialog->setDirectory(folder.path());
        QDir::setCurrent(folder.path()); // as if browsing had moved it
        form()->openDialog->reject();
    });
    QTest::mouseClick(ui().btnOpen, Qt::LeftButton);
    QCOMPARE(QDir::currentPath(), before);
}

// Within a run the dialog keeps its own state: it opens again in the folder it was left in.
void TestOpen::dialogOpensWhereItWasLeft()
{
    QVERIFY(showWithTheDialog());
    // canonicalPath resolves links in the temporary path, so it compares equal to the directory
    // the dialog reports.
    const QString texts = QDir(folder.filePath("columns")).canonicalPath();
    QTimer::singleShot(0, [this, texts] {
        form()->openDialog->setDirectory(texts);
        form()->openDialog->reject();
    });
    QTest::mouseClick(ui().btnOpen, Qt::LeftButton);

    QString shown;
    // Capturing shown by reference works because the timer fires during the click below, while
    // shown still lives.
    QTimer::singleShot(0, [this, &shown] {
        shown = form()->openDialog->directory().canonicalPath();
        form()->openDialog->reject();
    });
    QTest::mouseClick(ui().btnOpen, Qt::LeftButton);
    QCOMPARE(shown, texts);
}

void TestOpen::dialogShowsWholeColumns_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("first opening") << QString();
    QTest::newRow("columns narrowed at an earlier opening") << QStringLiteral("narrow columns");
    QTest::newRow("dialog shrunk at an earlier opening") << QStringLiteral("small dialog");
}

// Under the skin, as in the program: names, sizes, types and dates of plain files are shown
// whole, in a folder long enough for a scroll bar.
void TestOpen::dialogShowsWholeColumns()
{
    QFETCH(QString, before);
    // The style sheet is applied first, so the columns are measured under it; the guard clears the
    // application style sheet when the case ends, pass or fail.
    QVERIFY(TStyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"), false));
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    QVERIFY(showWithTheDialog());

    const QDir texts(folder.filePath("columns"));
    QFileDialog *dialog = form()->openDialog;
    // The detail view inside the widget-based dialog, found by its object name.
    auto view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(view);
    QHeaderView *header = view->header();
    if (before == QLatin1String("narrow columns")) {
        // Every section is set to 30 px before the folder is shown, as a user might have left it
        // narrowed.
        for (int column = 0; column < header->count(); ++column)
            header->resizeSection(column, 30);
    } else if (before == QLatin1String("small dialog")) {
        dialog->resize(300, 250);
    }
    dialog->setDirectory(texts.path());

    bool checked = false;
    // With the dialog as the timer's context, the call is dropped if the dialog is deleted first.
    QTimer::singleShot(0, dialog, [&] {
        // Rejecting on every way out of the lambda, an early return from a failed QVERIFY
        // included, keeps the modal dialog from leaving the click waiting.
        const auto close = qScopeGuard([dialog] { dialog->reject(); });
        // The folder is read in the background; the scroll bar comes with its files.
        QVERIFY(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == ColumnsFolderEntries; }));
        QTRY_VERIFY(view->verticalScrollBar()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QRect screen = dialog->screen()->availableGeometry();
        QVERIFY2(screen.contains(dialog->geometry()), qPrintable(QStringLiteral("%1 px wide").arg(dialog->width())));
        // Grown, and still centred over the window.
        QVERIFY2(std::abs(dialog->geometry().center().x() - form()->geometry().center().x()) <= 1,
                 qPrintable(QStringLiteral("%1 over %2")
                                .arg(dialog->geometry().center().x())
                                .arg(form()->geometry().center().x())));
        const QAbstractItemView &items = *view;
        // What the column's texts and its title need, against what of it the view shows.
        for (int column = 0; column < header->count(); ++column) {
            // A column needs the wider of its widest cell and its title.
            const int needed = std::max(items.sizeHintForColumn(column), header->sectionSizeHint(column));
            // The part of a section shown is cut off at the viewport's right edge: a 200 px
            // section that starts at 500 in a 650 px viewport shows 150 px.
            const int shown = std::min(header->sectionSize(column),
                                       view->viewport()->width() - header->sectionViewportPosition(column));
            const QString figure
                = QStringLiteral("column %1: %2 px shown, %3 needed").arg(column).arg(shown).arg(needed);
            qInfo("%s", qPrintable(figure));
            QVERIFY2(shown >= needed, qPrintable(figure));
        }
        // Set only after every check has passed.
        checked = true;
    });
    QTest::mouseClick(ui().btnOpen, Qt::LeftButton);
    // If the lambda never ran, nothing has failed, so the unset flag is what reports the dialog
    // that did not open.
    QVERIFY2(checked || QTest::currentTestFailed(), "the dialog never showed");
}

// A person types the path into the file name box, slowly enough for the completion list to
// come up under it, and presses Return while it is up: the text loads, nothing of the dialog
// stays on the screen, and the next click, on Play, plays.
void TestOpen::completionListClosesWithTheDialog()
{
    QVERIFY(showWithTheDialog());
    const QString path = writeFile("typed.txt", "typed words");
    QFileDialog *dialog = form()->openDialog;
    // The dialog starts in the fixture folder, among whose files the completer lists typed.txt.
    dialog->setDirectory(folder.path());
    bool typed = false;
    QTimer::singleShot(0, dialog, [&] {
        const auto close = qScopeGuard([&] {
            // Once Return has been pressed the dialog closes itself, so it is rejected only when
            // the lambda stopped earlier.
            if (!typed)
                dialog->reject();
        });
        auto nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameBox);
        // The keys reach the name box only once the dialog is the active window.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // 40 ms between keys gives the completion list time to come up.
        QTest::keyClicks(nameBox, path, Qt::NoModifier, 40);
        QAbstractItemView *list = nameBox->completer()->popup();
        QTRY_VERIFY(list->isVisible());
        // Keys go to the list while it is up, as they do from a keyboard.
        QCOMPARE(QApplication::activePopupWidget(), list);
        // Set before Return, so that the guard leaves alone the dialog that Return is closing.
        typed = true;
        QTest::keyClick(list, Qt::Key_Return);
    });
    QTest::mouseClick(ui().btnOpen, Qt::LeftButton);
    QVERIFY(typed);
    // The status panel naming the path shows that the typed file was loaded.
    QCOMPARE(qs(ui().sb1->SimpleText()), "Dokument" + path);

    // Any dialog or popup still visible would show up in this list next to the form.
    const QWidgetList shown = [] {
        QWidgetList windows;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                windows << window;
        }
        return windows;
    }();
    QCOMPARE(shown, QWidgetList{form()});
    QCOMPARE(QApplication::activePopupWidget(), nullptr);

    // The click comes as the window system brings it, through the window: an open popup
    // would take it first.
    ui().tbSpeed->setPosition(1000);
    WordWatcher watcher(ui().lWord);
    // The point is mapped into form coordinates, because the click below is sent to the form's
    // window rather than to the button.
    const QPoint play = ui().SpeedButton1->mapTo(form(), ui().SpeedButton1->rect().center());
    // A click sent through the QWindow takes the window system's path, where an open popup would
    // catch it before the button.
    QTest::mouseClick(form()->windowHandle(), Qt::LeftButton, Qt::NoModifier, play);
    // Hearing both words shows the click reached Play.
    QCOMPARE(watcher.painted, QStringList({"typed", "words"}));
}

void TestOpen::aRunWritesNoFileButTheSettings_data()
{
    QTest::addColumn<bool>("openTheDialog");
    QTest::addColumn<QByteArray>("configHome"); // under the run's folder
    QTest::addColumn<QString>("settings");
    // Expected paths are relative to the run's temporary root.
    const QString settings = QStringLiteral("config/Tavrik/Zorvane.conf");
    const QString underHome = QStringLiteral("home/.config/Tavrik/Zorvane.conf");
    QTest::newRow("dialog not opened") << false << QByteArray("config") << settings;
    QTest::newRow("dialog opened") << true << QByteArray("config") << settings;
    // A relative config folder counts for nothing: the settings go to ~/.config.
    QTest::newRow("relative config folder, dialog not opened") << false << QByteArray("relative") << underHome;
    QTest::newRow("relative config folder, dialog opened") << true << QByteArray("relative") << underHome;
}

// The program's one file is its settings: whatever else a run of the window writes into its
// home, its config folder or the current folder is a fault.
void TestOpen::aRunWritesNoFileButTheSettings()
{
    QFETCH(bool, openTheDialog);
    QFETCH(QByteArray, configHome);
    QFETCH(QString, settings);
    // The runtime folder lies outside root, so whatever is written there is never counted.
    QTemporaryDir root;
    QTemporaryDir runtime;
    QVERIFY(root.isValid() && runtime.isValid());
    const QDir folders(root.path());
    QVERIFY(folders.mkpath("home") && folders.mkpath("work"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", folders.filePath("home"));
    // The relative value is the bare name config, which, if it were honoured, would put the
    // settings under work.
    environment.insert("XDG_CONFIG_HOME",
                       configHome == "relative" ? QStringLiteral("config") : folders.filePath(configHome));
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    // Offscreen lets the run go on with no display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(folders.filePath("work"));
    // The open argument is passed only in the rows that open the dialog.
    run.start(QStringLiteral(ZORVANE_WINDOW_RUN), openTheDialog ? QStringList{"open"} : QStringList{});
    // Waits up to 120,000 ms, two minutes; on timeout the error string is shown.
    QVERIFY2(run.waitForFinished(120000), qPrintable(run.errorString()));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);

    QStringList written;
    // Hidden is needed to find the settings under home/.config; directories themselves are not
    // listed, so an empty folder counts for nothing.
    QDirIterator files(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext())
        written << folders.relativeFilePath(files.next());
    // Joining with commas turns any extra file into a visible mismatch, for example the settings
    // path followed by a second path under work.
    QCOMPARE(written.join(QStringLiteral(", ")), settings);
}

void TestOpen::loadsTextAndNamesTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("UTF-8 mark dropped") << QByteArray("\xEF\xBB\xBFZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\n")
                                        << QString(u8"Zażółć\r\n");
    // The length is given explicitly because the bytes contain NULs, which would otherwise end the
    // literal early.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE"
                                             "a\0\n\0b\0",
                                             8)
                               << QString("a\r\nb");
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0a\0\r\0b", 8) << QString("a\r\nb");
    // Each bare LF becomes CR LF, so 14 bytes give 17 characters.
    QTest::newRow("bare LF breaks count 2") << QByteArray("one\ntwo\nthree\n") << QString("one\r\ntwo\r\nthree\r\n");
    // A CR LF pair is one break, but LF then CR are two, so c\n\rd gives c, an empty line and d.
    QTest::newRow("bare CR and mixed") << QByteArray("a\rb\r\nc\n\rd") << QString("a\r\nb\r\nc\r\n\r\nd");
    // Bytes with no mark that are not valid UTF-8 are read in the code page the row names.
    QTest::newRow("windows-1252 without a mark") << QByteArray("caf\xE9 \x80") << QString(u8"café €");
    // A NUL is a character of the text like any other, and all that follows it is kept.
    QTest::newRow("NUL bytes") << QByteArray("before\0after nul\0\0 end", 22)
                               << QString::fromUtf16(u"before\0after nul\0\0 end", 22);
    // What follows the mark is text, even when it looks like another mark.
    QTest::newRow("UTF-8 mark twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                    "a")
                                      << (QChar(0xFEFF) + QStringLiteral("a"));
    // Only the first mark is consumed; the second pair of bytes stays in the text as a character.
    QTest::newRow("UTF-16 LE mark, then U+FFFE") << QByteArray("\xFF\xFE\xFE\xFF"
                                                               "a\0",
                                                               6)
                                                 << (QChar(0xFFFE) + QStringLiteral("a"));
}

void TestOpen::loadsTextAndNamesTheFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString path = writeFile("fixture.txt", bytes);
    chooseInTheDialog(path);
    QTest::mouseClick(ui().btnOpen, Qt::LeftButton);

    // crLfText is the text with every break written as CR LF, as the rows expect.
    QCOMPARE(ui().m1->crLfText(), text);
    // The bar counts UTF-16 code units with CR LF as two, so "one\ntwo\nthree\n" gives a maximum
    // of 17.
    QCOMPARE(ui().tbM->maximum(), text.size());
    QCOMPARE(qs(ui().sb1->SimpleText()), "Dokument" + path);
}

void TestOpen::statusBarShowsTheFileName_data()
{
    QTest::addColumn<QString>("folders");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shownName");
    QTest::newRow("a short path") << ""
                                  << "short.txt"
                                  << "short.txt";
    QTest::newRow("a path wider than the bar")
        << "a-rather-long-folder-for-the-reading-list/another-folder-of-the-same-kind/and-a-third-to-make-it-wide"
        << "chapter-one.txt"
        << "chapter-one.txt";
    QTest::newRow("a line break in the name") << ""
                                              << "line one\nline two.txt" << u8"line one\u00B6line two.txt";
    QTest::newRow("a carriage return in a folder") << "notes\r"
                                                   << "text.txt"
                                                   << "text.txt";
    QTest::newRow("markup in the name") << ""
                                        << "<b>bold<b> & <i>more.txt"
                                        << "<b>bold<b> & <i>more.txt";
}

// The panel shows "Dokument" and the path on one line, the file name always in view; the
// whole text stays the status bar's, the tooltip's when the panel cannot show it, and the
// panel's accessible name.
void TestOpen::statusBarShowsTheFileName()
{
    QFETCH(QString, folders);
    QFETCH(QString, name);
    QFETCH(QString, shownName);
    // An empty row makes the folder itself, which already exists, so mkpath still succeeds.
    QVERIFY(QDir(folder.path()).mkpath(folders.isEmpty() ? QStringLiteral(".") : folders));
    const QString path = writeFile(folders.isEmpty() ? name : folders + "/" + name, "text");
    chooseInTheDialog(path);
    QTest::mouseClick(ui().btnOpen, Qt::LeftButton);

    const QString whole = "Dokument" + path;
    QCOMPARE(qs(ui().sb1->SimpleText()), whole);
    auto *panel = ui().sb1->findChild<QLabel *>("simplePanel");
    QVERIFY(panel);
    const QString shown = panel->text();
    // Plain text keeps the markup row from being rendered as bold or italic.
    QCOMPARE(panel->textFormat(), Qt::PlainText);
    QVERIFY2(shown.startsWith("Dokument"), qPrintable(shown));
    // However the path is shortened, it must still end with the whole file name.
    QVERIFY2(shown.endsWith("/" + shownName), qPrintable(shown));
    QVERIFY(!shown.contains(QLatin1Char('\n')) && !shown.contains(QLatin1Char('\r')));
    QVERIFY2(panel->fontMetrics().horizontalAdvance(shown) <= panel->contentsRect().width(), qPrintable(shown));
    QCOMPARE(panel->accessibleName(), whole);

    // This is the whole text as the panel would show it if it had room, each CR and LF replaced by
    // a pilcrow.
    QString marked = whole;
    marked.replace(QLatin1Char('\n'), QChar(0xB6)).replace(QLatin1Char('\r'), QChar(0xB6));
    // An unshortened panel needs no tooltip; a shortened one must hold an ellipsis and carry the
    // whole text in a tooltip.
    if (shown == marked) {
        QVERIFY(panel->toolTip().isEmpty());
    } else {
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
        // The tooltip is HTML, so it is read back through a QTextDocument, which undoes the
        // escaping of markup characters.
        QTextDocument tip;
        tip.setHtml(panel->toolTip());
        QCOMPARE(tip.toPlainText(), marked);
    }
}

void TestOpen::reopeningTheSameFileChangesNothing()
{
    const QString path = writeFile("same.txt", "alpha beta\ngamma\n");
    open(path);
    ui().tbM->setPosition(7);
    // The spies start after the first open, so only the second one is counted.
    QSignalSpy textChanged(ui().m1, &Memo::Changed);
    QSignalSpy positionChanged(ui().tbM, &TrackBar::Changed);
    open(path);
    QCOMPARE(textChanged.count(), 0);
    QCOMPARE(positionChanged.count(), 0);
    QCOMPARE(ui().tbM->Position(), 7);
}

void TestOpen::newFileKeepsThePositionPulledDown()
{
    open(writeFile("long.txt", QByteArray(3000, 'x')));
    ui().tbM->setPosition(2500);
    open(writeFile("longer.txt", QByteArray(4000, 'y')));
    // A longer text leaves the position at 2500.
    QCOMPARE(ui().tbM->Position(), 2500);
    open(writeFile("short.txt", QByteArray(100, 'z')));
    QCOMPARE(ui().tbM->maximum(), 100);
    // A text of only 100 characters pulls the position down to its new maximum.
    QCOMPARE(ui().tbM->Position(), 100);
}

void TestOpen::cancelChangesNothing()
{
    const QString path = writeFile("first.txt", "first");
    open(path);
    QSignalSpy textChanged(ui().m1, &Memo::Changed);
    // Clearing the answer makes the next Open act as a cancelled choice.
    chooser.answer.reset();
    QTest::mouseClick(ui().btnOpen, Qt::LeftButton);
    QCOMPARE(textChanged.count(), 0);
    QCOMPARE(ui().m1->crLfText(), QString("first"));
    QCOMPARE(qs(ui().sb1->SimpleText()), "Dokument" + path);
}

void TestOpen::failuresKeepTextAndStatus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "missing.txt"
                                  << "Cannot open file \"%1\". No such file or directory.";
    QTest::newRow("a folder") << "folder.txt"
                              << "Cannot open file \"%1\". ";
    QTest::newRow("text above capacity") << "huge.txt"
                                         << "Text exceeds memo capacity.";
    QTest::newRow("more lines than the capacity") << "lines.txt"
                                                  << "Text exceeds memo capacity.";
    QTest::newRow("a line longer than the capacity") << "line.txt"
                                                     << "Text exceeds memo capacity.";
}

void TestOpen::failuresKeepTextAndStatus()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QString kept = writeFile("kept.txt", "kept text");
    // A file is loaded first so there is text and status to keep.
    open(kept);

    const QString path = folder.filePath(name);
    if (name == "folder.txt") {
        QDir().mkpath(path);
    } else if (name == "huge.txt") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Capacity + 1 NUL bytes give a text one code unit over the limit.
        QVERIFY(file.resize(qint64(Memo::Capacity) + 1)); // NUL bytes: one code unit each
    } else if (name == "lines.txt") {
        writeFile(name, QByteArray(qsizetype(Memo::LineCapacity), '\n')); // one line more than the breaks
    } else if (name == "line.txt") {
        // One character more than a line may hold.
        writeFile(name, QByteArray(qsizetype(Memo::LineLengthCapacity) + 1, 'x'));
    }

    const QString reported = openExpectingError(path);
    // The row's message, with the path put in, must begin the reported text.
    QVERIFY2(reported.startsWith(message.arg(path)), qPrintable(reported));
    QCOMPARE(ui().m1->crLfText(), QString("kept text"));
    QCOMPARE(qs(ui().sb1->SimpleText()), "Dokument" + kept);
}

void TestOpen::fileOpenedDuringPlaybackIsReadOn()
{
    ui().tbSpeed->setPosition(1000);
    ui().m1->setPlainText(QStringLiteral("alpha beta gamma"));
    const QString path = writeFile("during.txt", "alpha omega");
    WordWatcher watcher(ui().lWord);
    // Opens the new file while playback is running, right after alpha has been painted.
    watcher.after("alpha", [&] { open(path); });
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    // Playback goes on at the same place in the new text, so omega follows and beta is never
    // shown.
    QCOMPARE(watcher.painted, QStringList({"alpha", "omega"}));
}

// A long book, in lines of a few words: it fits the text box, and plays to its end.
void TestOpen::aBookOfThreeHundredThousandLinesOpensAndPlays()
{
    QByteArrayList lines;
    for (int i = 0; i < 300000; ++i)
        lines << (i % 8 == 7 ? QByteArray() : "Line " + QByteArray::number(i) + " of the book reads on.");
    // 300,000 lines joined give 299,999 breaks and no final one, hence 300,000 blocks and a text
    // that ends in a break followed by the empty last line.
    const QString path = writeFile("book.txt", lines.join('\n'));
    open(path);
    QCOMPARE(qs(ui().sb1->SimpleText()), "Dokument" + path);
    QCOMPARE(ui().m1->document()->blockCount(), 300000);
    const QString &text = ui().m1->crLfText();
    QCOMPARE(ui().tbM->maximum(), int(text.size()));
    QVERIFY(text.endsWith(QLatin1String("\r\nLine 299998 of the book reads on.\r\n")));

    ui().tbSpeed->setPosition(1000);
    // Puts the position at the last line with words, so only its seven words remain to play.
    ui().tbM->setPosition(int(text.lastIndexOf(QLatin1String("Line 299998"))) + 1);
    WordWatcher watcher(ui().lWord);
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    QCOMPARE(watcher.painted, QStringList({"Line", "299998", "of", "the", "book", "reads", "on."}));
    // Playing to the end leaves the position at the maximum.
    QCOMPARE(ui().tbM->Position(), ui().tbM->maximum());
}

int main(int argc, char *argv[])
{
    // The application object has to exist before any widget is made.
    Application application(argc, argv);
    TestOpen test;
    // qExec reads the test options from the command line.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_open.moc"
