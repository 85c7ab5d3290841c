/*
 * Checks that the Memo text box splits a long paragraph into the same lines as a QTextLayout laid
 * out directly, using the same text, font, text option and width. Each data row supplies one
 * paragraph and, optionally, an input method composition. The test forces our document layout to
 * lay out the first block, then builds its reference layout line by line and compares each line's
 * start and length. init builds a fresh window and Memo before every row and cleanup destroys
 * them, so rows share no state.
 */
#include "Memo.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

namespace {

// Reserving the full size first spares regrowth for the long fixtures; a count of zero gives an
// empty string.
QString repeated(const QString &piece, int count)
{
    QString text;
    text.reserve(piece.size() * count);
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Yields the same digits on every run, because the sequence always starts from seed 7 and wraps
// modulo 2^32. The top four bits of each new seed (0 to 15) pick the digit: the first step gives
// 1025555898, whose top bits are 3, so the text starts with '3'.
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

    void linesBreakWhereQtBreaksThem_data();
    void linesBreakWhereQtBreaksThem();

private:
    void select(int start, int end);

    // Owns the window; the Memo is its child and dies with it, so memo is a non-owning pointer
    // that cleanup only clears.
    std::unique_ptr<QWidget> window;
    Memo *memo = nullptr;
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
    memo->setGeometry(6, 202, 550, 119);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    window->show();
    // The compared width comes from the viewport, so the window must be exposed and sized before
    // any row lays out text.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    memo->setFocus();
}

void TestMemo::cleanup()
{
    window.reset();
    memo = nullptr;
}

// With start equal to end this only moves the caret, which is where the composition is then
// placed.
void TestMemo::select(int start, int end)
{
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
}

// No row contains a line break, so each row's text lands in the first block. An empty preedit
// means no composition is sent.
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
    QTest::newRow("hex digits after words") << repeated("key ", 30) + hexDigits(4000) + repeated(" end", 40)
                                            << QString() << 0;
    QTest::newRow("runs just longer and shorter than a line")
        << repeated(QString(90, QLatin1Char('z')) + " " + QString(1100, QLatin1Char('w')) + " ", 6) << QString()
        << 0;
    QTest::newRow("no-break spaces glue a run") << repeated(QString("word\u00A0"), 400) + " tail" << QString() << 0;
    QTest::newRow("ideographs may break anywhere") << repeated(QString("\u901F\u8BFB\u7EC3\u4E60"), 600)
                                                   << QString() << 0;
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
    memo->setText(text);
    if (!preedit.isEmpty()) {
        select(preeditAt, preeditAt);
        // An input method event with preedit text and no attributes shows a composition at the
        // caret without committing it, so the document text stays equal to text.
        QInputMethodEvent composing(preedit, {});
        QApplication::sendEvent(memo, &composing);
    }
    const QTextBlock block = memo->document()->firstBlock();
    // Asking for the block's rect makes the document layout lay out that block now, so
    // block.layout() holds its lines afterwards.
    memo->document()->documentLayout()->blockBoundingRect(block);
    const QTextLayout *ours = block.layout();
    // Without this, both layouts could agree merely because neither had the composition.
    QCOMPARE(ours->preeditAreaText(), preedit);

    QTextLayout qt(text, memo->document()->defaultFont(), memo->viewport());
    qt.setTextOption(memo->document()->defaultTextOption());
    if (!preedit.isEmpty())
        qt.setPreeditArea(preeditAt, preedit);
    // Both sides on the left and right lose the document margin; for instance, a 530-pixel
    // viewport with a margin of 4 gives 522.
    const qreal width = memo->viewport()->width() - 2 * memo->document()->documentMargin();
    qt.beginLayout();
    // createLine returns an invalid line once every character is placed, which ends the loop.
    for (QTextLine line = qt.createLine(); line.isValid(); line = qt.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
    }
    qt.endLayout();

    // At least two lines are required, so each row really tests where a break falls.
    QVERIFY(qt.lineCount() > 1);
    QCOMPARE(ours->lineCount(), qt.lineCount());
    for (int i = 0; i < qt.lineCount(); ++i) {
        QCOMPARE(ours->lineAt(i).textStart(), qt.lineAt(i).textStart());
        QCOMPARE(ours->lineAt(i).textLength(), qt.lineAt(i).textLength());
    }
}

QTEST_MAIN(TestMemo)

#include "tst_memo.moc"
