/*
 * Drives a Memo text box in a shown window through each way text comes in (typing, paste, drop,
 * input-method commit, accessibility edits and setText) and checks the text it keeps in CR LF
 * form, its length in code units and its document's line count. init builds a fresh window and
 * Memo before each test function and hands the Memo a Refusals object, so beeps and reports of
 * refused input are counted instead of heard or shown; cleanup deletes the window and the Memo
 * with it. putIn turns a way-in name from a table row into the matching events or calls, and
 * select places the selection in document positions beforehand. The rows pin down line-break
 * forms, NUL display, capacity bounds that refuse input whole, wrapping that matches QTextLayout,
 * the busy cursor and scrolling after large pastes.
 */
#include "Memo.h"
#include "Strings.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>
#include <optional>

namespace {

// -1 in a table stands for no bound.
std::ptrdiff_t bound(int value)
{
    // Any negative value becomes TextCapacity::Unlimited; 0 passes through, so 0 is a bound of
    // zero and not "none".
    return value < 0 ? TextCapacity::Unlimited : value;
}

// The full size is reserved first, so even a 275000-fold repeat allocates once.
QString repeated(const QString &piece, int count)
{
    QString text;
    text.reserve(piece.size() * count);
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Pseudo-random hex digits from a fixed seed, the same on every run: the seed takes a linear
// congruential step that wraps modulo 2^32 as unsigned arithmetic, and its top four bits, 0 to 15,
// pick the digit.
QString hexDigits(int count)
{
    QString text;
    quint32 seed = 7;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        text += QLatin1Char("0123456789abcdef"[seed >> 28]);
    }
    return text;
}

} // namespace

class TestMemo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyReturnMakesALineBreak_data();
    void everyReturnMakesALineBreak();
    void lineBreaksComeInAsTheProgramCountsThem_data();
    void lineBreaksComeInAsTheProgramCountsThem();
    void settingTheSameTextAgainChangesNothing_data();
    void settingTheSameTextAgainChangesNothing();
    void aNulIsShownAsItsPicture_data();
    void aNulIsShownAsItsPicture();
    void inputGoesInWholeOrNotAtAll_data();
    void inputGoesInWholeOrNotAtAll();
    void aPastePastTheTextBoxCapacityIsRefusedWhole();
    void linesBreakWhereQtBreaksThem_data();
    void linesBreakWhereQtBreaksThem();
    void largeTextsShowTheBusyCursor_data();
    void largeTextsShowTheBusyCursor();
    void aLargePasteEndsWithTheCursorInView_data();
    void aLargePasteEndsWithTheCursorInView();

private:
    void putIn(const QString &via, const QString &input);
    void select(int start, int end);

    // What the text box told of what it refused, in place of the beep and the report.
    struct Refusals : Refusal
    {
        // A refusal told by a beep adds one here; the tests expect 0 or 1.
        int beeps = 0;
        QStringList reports;
        void beep() override { ++beeps; }
        // Each report's message is kept as a QString, so tests compare its exact wording.
        void report(const Failure &failure) override { reports << toQString(failure.message()); }
    };

    // Owns the window; since the Memo is its child, resetting it deletes the Memo too.
    std::unique_ptr<QWidget> window;
    // Non-owning, it points into window and is cleared when window is reset.
    Memo *memo = nullptr;
    // The same object lives for the whole run, so the pointer given to setRefusal stays valid
    // across tests.
    Refusals refusals;
};

// A text box as the main window has it: its place and size, font, scroll bars and wrapping.
void TestMemo::init()
{
    window = std::make_unique<QWidget>();
    window->resize(574, 399);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    window->setFont(font);
    memo = new Memo(window.get());
    // The counts are reset in place instead of the object being replaced, keeping the address the
    // Memo holds.
    refusals = Refusals();
    memo->setRefusal(&refusals);
    memo->setGeometry(6, 202, 550, 119);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Wrapping at the widget width is the layout that linesBreakWhereQtBreaksThem compares with
    // Qt's own.
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    window->show();
    // Waiting for exposure means cursorRect and the viewport size come from a shown, laid-out
    // widget.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    memo->setFocus();
}

void TestMemo::cleanup()
{
    window.reset();
    // The pointer would dangle once the window is gone.
    memo = nullptr;
}

// The anchor goes to start and the position to end, so start..end is selected. Positions count the
// document, where a break is one position, so the end of a\r\nb is 3, not 4.
void TestMemo::select(int start, int end)
{
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
}

// The ways text comes in by the user's hand. Typing takes CR LF as the Return key.
void TestMemo::putIn(const QString &via, const QString &input)
{
    // Paste goes through the system clipboard, replacing what it held.
    if (via == "paste") {
        QApplication::clipboard()->setText(input);
        memo->paste();
    } else if (via == "drop") {
        QMimeData data;
        data.setText(input);
        const QPoint at = memo->cursorRect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo->viewport(), &drop);
    } else if (via == "input method") {
        // A commit string with no preedit is inserted as finished input.
        QInputMethodEvent event;
        event.setCommitString(input);
        QApplication::sendEvent(memo, &event);
    } else if (via.startsWith("accessible")) {
        // What a screen reader's edit on the accessibility bus calls: an insertion or a
        // replacement at the place it names, or the whole text set anew.
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(memo);
        // QVERIFY here returns from putIn only; the test is marked failed but carries on.
        QVERIFY(box && box->editableTextInterface());
        // The current selection, as select placed it, is where the edit happens: insert uses its
        // start, replace uses both ends, contents spans 0 to the character count, and any other
        // accessible name sets the whole Value text.
        const QTextCursor cursor = memo->textCursor();
        if (via == "accessible insert")
            box->editableTextInterface()->insertText(cursor.selectionStart(), input);
        else if (via == "accessible replace")
            box->editableTextInterface()->replaceText(cursor.selectionStart(), cursor.selectionEnd(), input);
        else if (via == "accessible contents")
            box->editableTextInterface()->replaceText(0, box->textInterface()->characterCount(), input);
        else
            box->setText(QAccessible::Value, input);
    } else if (via == "typing") {
        // The input is walked one code unit at a time: CR LF becomes a single Return with its LF
        // skipped, a tab becomes Tab, and any other unit is sent as a key carrying just that text.
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (input.mid(i, 2) == QLatin1String("\r\n")) {
                QTest::keyClick(memo, Qt::Key_Return);
                ++i;
            } else if (input.at(i) == u'\t') {
                QTest::keyClick(memo, Qt::Key_Tab);
            } else {
                QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString(input.at(i)), Qt::NoModifier);
            }
        }
    } else {
        // An unknown name fails the test; QFAIL returns from putIn only.
        QFAIL(qPrintable("no way in called " + via));
    }
}

// The Enter rows carry the keypad modifier, as the number pad sends it.
void TestMemo::everyReturnMakesALineBreak_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+Return") << int(Qt::Key_Return)
                                       << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Shift+Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::KeypadModifier);
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Enter)
                                << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::KeypadModifier);
}

// Every combination must emit Changed once and add one break, giving alpha CR LF beta: 5 + 2 + 4 =
// 11 units over 2 blocks.
void TestMemo::everyReturnMakesALineBreak()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QTest::keyClicks(memo, "alpha");
    // The spy starts after alpha is typed, so only the break key's change is counted.
    QSignalSpy changed(memo, &Memo::Changed);
    QTest::keyClick(memo, Qt::Key(key), modifiers);
    QCOMPARE(changed.count(), 1);
    QTest::keyClicks(memo, "beta");
    QCOMPARE(memo->crLfText(), QString("alpha\r\nbeta"));
    QCOMPARE(qsizetype(memo->textLength()), qsizetype(11));
    QCOMPARE(memo->document()->blockCount(), 2);
}

// Paste, drop and input method each get all seven break forms; typing gets only the two
// separators, since putIn already turns its CR LF into Return.
void TestMemo::lineBreaksComeInAsTheProgramCountsThem_data()
{
    QTest::addColumn<QString>("via");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");

    const QString crLf = QStringLiteral("alpha\r\nbeta");
    for (const char *via : {"paste", "drop", "input method"}) {
        const QByteArray name(via);
        QTest::newRow(name + ", CR LF") << via << "alpha\r\nbeta" << crLf;
        QTest::newRow(name + ", lone LF") << via << "alpha\nbeta" << crLf;
        QTest::newRow(name + ", lone CR") << via << "alpha\rbeta" << crLf;
        QTest::newRow(name + ", line separator") << via << QString("alpha\u2028beta") << crLf;
        QTest::newRow(name + ", paragraph separator") << via << QString("alpha\u2029beta") << crLf;
        // Each break form ends one line, so LF then CR is two breaks, and CR CR LF is a lone CR
        // plus a CR LF pair; both give an empty line between alpha and beta.
        QTest::newRow(name + ", LF CR is two") << via << "alpha\n\rbeta"
                                               << "alpha\r\n\r\nbeta";
        QTest::newRow(name + ", CR CR LF is two") << via << "alpha\r\r\nbeta"
                                                  << "alpha\r\n\r\nbeta";
    }
    // A separator character arriving as typed text still becomes a line break.
    QTest::newRow("typing, line separator") << "typing" << QString("alpha\u2028beta") << crLf;
    QTest::newRow("typing, paragraph separator") << "typing" << QString("alpha\u2029beta") << crLf;
}

// Each line break is a line of the text box and CR LF in its text, counting 2.
void TestMemo::lineBreaksComeInAsTheProgramCountsThem()
{
    QFETCH(QString, via);
    QFETCH(QString, input);
    QFETCH(QString, text);
    putIn(via, input);
    QCOMPARE(memo->crLfText(), text);
    QCOMPARE(qsizetype(memo->textLength()), qsizetype(text.size()));
    // Blocks are one more than the CR LF pairs: alpha\r\nbeta has one pair and 2 blocks.
    QCOMPARE(memo->document()->blockCount(), text.count(QLatin1String("\r\n")) + 1);
}

void TestMemo::settingTheSameTextAgainChangesNothing_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");

    QTest::newRow("CR LF") << "one\r\ntwo"
                           << "one\r\ntwo";
    QTest::newRow("lone LF") << "one\ntwo"
                             << "one\r\ntwo";
    QTest::newRow("lone CR") << "one\rtwo"
                             << "one\r\ntwo";
    QTest::newRow("line separator") << QString("one\u2028two") << "one\r\ntwo";
    QTest::newRow("paragraph separator") << QString("one\u2029two") << "one\r\ntwo";
    // The noncharacter U+FDD0 is taken as a line break too, like the two separators.
    QTest::newRow("noncharacter U+FDD0") << QString("one\uFDD0two") << "one\r\ntwo";
}

// As when a file with such line breaks is opened a second time.
void TestMemo::settingTheSameTextAgainChangesNothing()
{
    QFETCH(QString, input);
    QFETCH(QString, text);
    memo->setText(toU16View(input));
    QCOMPARE(memo->crLfText(), text);
    QCOMPARE(qsizetype(memo->textLength()), qsizetype(text.size()));
    // The spy is made after the first setText, and the second call must emit nothing, even though
    // in most rows the input's breaks differ from the CR LF text kept.
    QSignalSpy changed(memo, &Memo::Changed);
    memo->setText(toU16View(input));
    QCOMPARE(changed.count(), 0);
}

void TestMemo::aNulIsShownAsItsPicture_data()
{
    QTest::addColumn<QString>("via");
    for (const char *via : {"set", "paste", "drop", "input method"})
        QTest::newRow(via) << via;
}

// The document shows U+2400 where the text holds a NUL; the text comes back whole, each
// NUL one code unit.
void TestMemo::aNulIsShownAsItsPicture()
{
    QFETCH(QString, via);
    // The length is given because the literal holds NULs: 6 + 1 + 9 + 2 + 4 = 22 units.
    const QString text = QString::fromUtf16(u"before\0after nul\0\0 end", 22);
    if (via == "set")
        memo->setText(toU16View(text));
    else
        putIn(via, text);
    // Each NUL shows as U+2400 in the document, while crLfText keeps the NUL and textLength counts
    // it as one unit.
    QCOMPARE(memo->document()->toPlainText(), QString::fromUtf16(u"before\u2400after nul\u2400\u2400 end"));
    QCOMPARE(memo->crLfText(), text);
    QCOMPARE(qsizetype(memo->textLength()), qsizetype(22));
    QSignalSpy changed(memo, &Memo::Changed);
    // Setting the same text again emits nothing, so the pictures shown do not make the text look
    // changed.
    memo->setText(toU16View(text));
    QCOMPARE(changed.count(), 0);
}

void TestMemo::inputGoesInWholeOrNotAtAll_data()
{
    QTest::addColumn<QString>("via");
    // The capacity's three bounds are code units of the CR LF text, a line count and units per
    // line; -1 means no bound.
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("lineLength");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("start"); // the selection, in the document's positions
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("after"); // the same as before: refused
    QTest::addColumn<QString>("told");  // how a refusal is told: "beep" or "report"

    // U+1F600 lies outside the Basic Multilingual Plane, so it takes two UTF-16 code units.
    const QString smile = QStringLiteral("\U0001F600");
    // 3 + 7 fills the 10-unit capacity exactly and is taken; an empty told column means neither a
    // beep nor a report.
    QTest::newRow("paste, up to the capacity") << "paste" << 10 << -1 << -1 << "abc" << 3 << 3 << "defghij"
                                               << "abcdefghij"
                                               << "";
    // 3 + 8 = 11 exceeds 10, so the input is refused whole instead of cut to fit.
    QTest::newRow("paste, past the capacity") << "paste" << 10 << -1 << -1 << "abc" << 3 << 3 << "defghijk"
                                              << "abc"
                                              << "report";
    // 9 + 2 = 11: a CR LF counts as two units and is never split.
    QTest::newRow("paste, a line break with room for its CR only")
        << "paste" << 10 << -1 << -1 << "abcdefghi" << 9 << 9 << "\r\n"
        << "abcdefghi"
        << "report";
    QTest::newRow("paste, a surrogate pair with room for its first half only")
        << "paste" << 10 << -1 << -1 << "abcdefghi" << 9 << 9 << smile << "abcdefghi"
        << "report";
    // Replacing the selection 3..8 frees 5 units, so 5 new units fit (10 - 5 + 5 = 10); the next
    // row's 6 units would make 11.
    QTest::newRow("paste, a selection makes room") << "paste" << 10 << -1 << -1 << "0123456789" << 3 << 8 << "abcde"
                                                   << "012abcde89"
                                                   << "";
    QTest::newRow("paste, a selection too small to make room")
        << "paste" << 10 << -1 << -1 << "0123456789" << 3 << 8 << "abcdef"
        << "0123456789"
        << "report";
    // a joined by three lines of input gives exactly 3 lines; the next row makes 4.
    QTest::newRow("paste, as many lines as there may be") << "paste" << -1 << 3 << -1 << "a" << 1 << 1 << "b\r\nc\r\nd"
                                                          << "ab\r\nc\r\nd"
                                                          << "";
    QTest::newRow("paste, a line more than there may be")
        << "paste" << -1 << 3 << -1 << "a" << 1 << 1 << "b\r\nc\r\nd\r\ne"
        << "a"
        << "report";
    // a\nb\rc is three lines, since each lone break counts, which exceeds the bound of 2.
    QTest::newRow("paste, lone CR and LF are lines too") << "paste" << -1 << 2 << -1 << "" << 0 << 0 << "a\nb\rc"
                                                         << ""
                                                         << "report";
    // Line length counts the whole line the input joins: abc + defg = 7, over 5.
    QTest::newRow("paste, the line it goes into") << "paste" << -1 << -1 << 5 << "abc" << 3 << 3 << "defg"
                                                  << "abc"
                                                  << "report";
    // Text after the caret, XY, moves onto the input's last line: ab + c = 3 and def + XY = 5 fit,
    // but defg + XY = 6 in the next row does not.
    QTest::newRow("paste, the rest of the line follows its last line")
        << "paste" << -1 << -1 << 5 << "abXY" << 2 << 2 << "c\r\ndef"
        << "abc\r\ndefXY"
        << "";
    QTest::newRow("paste, the rest of the line makes its last line too long")
        << "paste" << -1 << -1 << 5 << "abXY" << 2 << 2 << "c\r\ndefg"
        << "abXY"
        << "report";
    QTest::newRow("drop, up to the capacity") << "drop" << 10 << -1 << -1 << "abc" << 3 << 3 << "defghij"
                                              << "abcdefghij"
                                              << "";
    QTest::newRow("drop, past the capacity") << "drop" << 10 << -1 << -1 << "abc" << 3 << 3 << "defghijk"
                                             << "abc"
                                             << "report";
    QTest::newRow("input method, up to the capacity")
        << "input method" << 10 << -1 << -1 << "abc" << 3 << 3 << "defghij"
        << "abcdefghij"
        << "";
    // The input method tells a refusal by a beep, like typing, and not by a report.
    QTest::newRow("input method, past the capacity")
        << "input method" << 10 << -1 << -1 << "abc" << 3 << 3 << "defghijk"
        << "abc"
        << "beep";
    QTest::newRow("accessible insert, past the capacity")
        << "accessible insert" << 10 << -1 << -1 << "abc" << 3 << 3 << "defghijk"
        << "abc"
        << "report";
    QTest::newRow("accessible insert, the line it goes into")
        << "accessible insert" << -1 << -1 << 5 << "abc" << 3 << 3 << "defg"
        << "abc"
        << "report";
    QTest::newRow("accessible replace, a selection makes room")
        << "accessible replace" << 10 << -1 << -1 << "0123456789" << 3 << 8 << "abcde"
        << "012abcde89"
        << "";
    // Lone LFs given through accessibility are stored as CR LF and counted as lines.
    QTest::newRow("accessible replace, lone LFs as CR LF")
        << "accessible replace" << -1 << 3 << -1 << "a" << 1 << 1 << "b\nc\nd"
        << "ab\r\nc\r\nd"
        << "";
    // Replacing the whole contents with 11 units exceeds 10 and is refused; the 0..0 selection
    // does not matter here.
    QTest::newRow("accessible contents, past the capacity")
        << "accessible contents" << 10 << -1 << -1 << "abc" << 0 << 0 << "defghijklmn"
        << "abc"
        << "report";
    QTest::newRow("accessible value, past the capacity")
        << "accessible value" << 10 << -1 << -1 << "abc" << 0 << 0 << "defghijklmn"
        << "abc"
        << "report";
    QTest::newRow("typing, a key at the capacity") << "typing" << 5 << -1 << -1 << "abcde" << 5 << 5 << "f"
                                                   << "abcde"
                                                   << "beep";
    // Return needs 2 units: 5 + 2 = 7 exceeds 6, so it is refused even with one unit free.
    QTest::newRow("typing, Return needs room for CR LF") << "typing" << 6 << -1 << -1 << "abcde" << 5 << 5 << "\r\n"
                                                         << "abcde"
                                                         << "beep";
    QTest::newRow("typing, Tab at the capacity") << "typing" << 5 << -1 << -1 << "abcde" << 5 << 5 << "\t"
                                                 << "abcde"
                                                 << "beep";
    QTest::newRow("typing, Return at the line capacity") << "typing" << -1 << 2 << -1 << "a\r\nb" << 3 << 3 << "\r\n"
                                                         << "a\r\nb"
                                                         << "beep";
    // Typing over a selection replaces it, so at full capacity x takes b's place and is accepted.
    QTest::newRow("typing, over a selection at the capacity") << "typing" << 5 << -1 << -1 << "abcde" << 1 << 2 << "x"
                                                              << "axcde"
                                                              << "";
    QTest::newRow("typing, a key in a line at its longest") << "typing" << -1 << -1 << 5 << "abcde" << 5 << 5 << "f"
                                                            << "abcde"
                                                            << "beep";
    // Return splits abcde into ab and cde, both within 5, so it is taken.
    QTest::newRow("typing, Return splits a line at its longest")
        << "typing" << -1 << -1 << 5 << "abcde" << 2 << 2 << "\r\n"
        << "ab\r\ncde"
        << "";
}

// Refused whole or taken whole, and a refusal told as the way in tells it.
void TestMemo::inputGoesInWholeOrNotAtAll()
{
    QFETCH(QString, via);
    QFETCH(int, units);
    QFETCH(int, lines);
    QFETCH(int, lineLength);
    QFETCH(QString, before);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, input);
    QFETCH(QString, after);
    QFETCH(QString, told);

    // The order is text, bounds, selection, then the spy, so only the input itself can emit
    // Changed.
    memo->setText(toU16View(before));
    memo->setCapacity({bound(units), bound(lines), bound(lineLength)});
    select(start, end);
    QSignalSpy changed(memo, &Memo::Changed);
    putIn(via, input);
    QCOMPARE(memo->crLfText(), after);
    QCOMPARE(qsizetype(memo->textLength()), qsizetype(after.size()));
    // When the expected text equals before, the input must leave no change signal; input that is
    // taken may emit any number.
    if (after == before)
        QCOMPARE(changed.count(), 0);
    // A refusal is told exactly once, by a beep or by a report with this message, and input that
    // is taken tells nothing.
    QCOMPARE(refusals.beeps, told == "beep" ? 1 : 0);
    QCOMPARE(refusals.reports, told == "report" ? QStringList{"Text exceeds memo capacity"} : QStringList());
}

// The report: a 17.6 MB paste was taken whole, past what Open refuses; cut at the capacity,
// it lost the rest without a word.
void TestMemo::aPastePastTheTextBoxCapacityIsRefusedWhole()
{
    // Each line is 62 + 2 = 64 units, and 275000 lines make 17,600,000 units.
    const QString line = QString(62, QLatin1Char('x')) + QLatin1String("\r\n");
    const QString text = repeated(line, 275000);
    QCOMPARE(text.size(), 17600000);
    // The units bound starts at Memo::Capacity before any setCapacity call.
    QCOMPARE(memo->capacity().units, qsizetype(Memo::Capacity));
    putIn("typing", "kept");
    putIn("paste", text);
    QCOMPARE(memo->crLfText(), QString("kept"));
    QCOMPARE(refusals.reports, QStringList{"Text exceeds memo capacity"});

    // The first Memo::Capacity units fill the box exactly, so one more typed unit is refused with
    // a beep.
    const QString whole = text.left(qsizetype(Memo::Capacity));
    memo->setText(toU16View(whole));
    putIn("typing", "y");
    // QVERIFY on ==, unlike QCOMPARE, prints no values on failure, which here would be megabytes
    // of text.
    QVERIFY(memo->crLfText() == whole);
    QCOMPARE(refusals.beeps, 1);
}

// Each row is long enough to wrap into many lines, and mixes words, long runs, no-break spaces,
// ideographs and slashes.
void TestMemo::linesBreakWhereQtBreaksThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("preedit"); // an input method's composition
    QTest::addColumn<int>("preeditAt");

    QTest::newRow("words") << repeated("speed comes with practice, ", 80) << QString() << 0;
    QTest::newRow("a long run of one letter") << QString(5000, QLatin1Char('y')) << QString() << 0;
    QTest::newRow("a long run between words")
        << "alpha beta " + QString(3000, QLatin1Char('y')) + " gamma delta " + repeated("epsilon ", 60) << QString()
        << 0;
    // hexDigits yields the same 4000 digits each run, so a failing layout repeats.
    QTest::newRow("hex digits after words")
        << repeated("key ", 30) + hexDigits(4000) + repeated(" end", 40) << QString() << 0;
    QTest::newRow("runs just longer and shorter than a line")
        << repeated(QString(90, QLatin1Char('z')) + " " + QString(1100, QLatin1Char('w')) + " ", 6) << QString() << 0;
    QTest::newRow("no-break spaces glue a run") << repeated(QString("word\u00A0"), 400) + " tail" << QString() << 0;
    QTest::newRow("ideographs may break anywhere")
        << repeated(QString("\u901F\u8BFB\u7EC3\u4E60"), 600) << QString() << 0;
    QTest::newRow("a path breaks after its slashes") << repeated("folder/", 400) + "file.txt" << QString() << 0;
    // The composition moves the words after it onto the places the run has in the text.
    QTest::newRow("words after a composition, then a long run")
        << repeated("word ", 40) + QString(3000, QLatin1Char('y')) << repeated("pre ", 40) << 0;
}

// Lines are laid out by the text box's own document layout; Qt's line breaking, left to
// itself, must give the same lines.
void TestMemo::linesBreakWhereQtBreaksThem()
{
    QFETCH(QString, text);
    QFETCH(QString, preedit);
    QFETCH(int, preeditAt);
    memo->setText(toU16View(text));
    if (!preedit.isEmpty()) {
        select(preeditAt, preeditAt);
        // A composition with no attributes, placed at the caret as preedit.
        QInputMethodEvent composing(preedit, {});
        QApplication::sendEvent(memo, &composing);
    }
    const QTextBlock block = memo->document()->firstBlock();
    // The rectangle is discarded; asking for it makes the layout lay the block out before
    // block.layout() is read.
    memo->document()->documentLayout()->blockBoundingRect(block);
    const QTextLayout *ours = block.layout();
    // The preedit must sit in the Memo's layout, or the two layouts would be given different text.
    QCOMPARE(ours->preeditAreaText(), preedit);

    // A separate QTextLayout over the same text, font, paint device and text option, with the same
    // preedit.
    QTextLayout qt(text, memo->document()->defaultFont(), memo->viewport());
    qt.setTextOption(memo->document()->defaultTextOption());
    if (!preedit.isEmpty())
        qt.setPreeditArea(preeditAt, preedit);
    // The width both layouts get: the viewport minus the document margin on each side.
    const qreal width = memo->viewport()->width() - 2 * memo->document()->documentMargin();
    qt.beginLayout();
    // Lines are created at the full width until the text runs out, with leading counted in each
    // line.
    for (QTextLine line = qt.createLine(); line.isValid(); line = qt.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
    }
    qt.endLayout();

    // More than one line is required, so at least one break is compared.
    QVERIFY(qt.lineCount() > 1);
    QCOMPARE(ours->lineCount(), qt.lineCount());
    for (int i = 0; i < qt.lineCount(); ++i) {
        // Each line must start at the same place and hold the same number of units in both
        // layouts.
        QCOMPARE(ours->lineAt(i).textStart(), qt.lineAt(i).textStart());
        QCOMPARE(ours->lineAt(i).textLength(), qt.lineAt(i).textLength());
    }
}

void TestMemo::largeTextsShowTheBusyCursor_data()
{
    QTest::addColumn<QString>("via");
    QTest::newRow("set") << "set";
    QTest::newRow("paste") << "paste";
}

// 10000 lines of 62 units make 620000 units. When Changed fires, the override cursor must be the
// wait cursor, and none may remain after the call returns; if Changed never fires, shape stays
// empty and the check fails.
void TestMemo::largeTextsShowTheBusyCursor()
{
    QFETCH(QString, via);
    const QString text = repeated(QString(60, QLatin1Char('x')) + QLatin1String("\r\n"), 10000);
    std::optional<Qt::CursorShape> shape;
    // shape is captured by reference, and the connection ends when the Memo is deleted in cleanup.
    connect(memo, &Memo::Changed, this, [&shape] {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        shape = cursor ? cursor->shape() : Qt::ArrowCursor;
    });
    if (via == "set")
        memo->setText(toU16View(text));
    else
        putIn(via, text);
    QCOMPARE(qsizetype(memo->textLength()), qsizetype(text.size()));
    QCOMPARE(shape, std::optional(Qt::WaitCursor));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestMemo::aLargePasteEndsWithTheCursorInView_data()
{
    QTest::addColumn<QString>("text");
    // Many short lines in one row, and in the other three lines of 200000 units each that wrap
    // into many rows; both end in end.
    QTest::newRow("short lines") << repeated(QString(60, QLatin1Char('x')) + QLatin1String("\r\n"), 10000) + "end";
    QTest::newRow("long lines") << repeated(QString(200000, QLatin1Char('x')) + QLatin1String("\r\n"), 3) + "end";
}

// start and Return are typed first, so the paste begins on the second line.
void TestMemo::aLargePasteEndsWithTheCursorInView()
{
    QFETCH(QString, text);
    QTest::keyClicks(memo, "start");
    QTest::keyClick(memo, Qt::Key_Return);
    putIn("paste", text);
    // characterCount includes the document's final paragraph separator, so one less than it is the
    // end of the text.
    QCOMPARE(memo->textCursor().position(), memo->document()->characterCount() - 1);
    QVERIFY(memo->viewport()->rect().contains(memo->cursorRect()));
    QCOMPARE(memo->verticalScrollBar()->value(), memo->verticalScrollBar()->maximum());
}

// QTEST_MAIN creates the QApplication that the widgets, clipboard and events need.
QTEST_MAIN(TestMemo)

#include "tst_memo.moc"
