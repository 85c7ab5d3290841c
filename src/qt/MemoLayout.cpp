#include "MemoLayout.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <QtMath>

#include <climits>
#include <optional>

namespace {

// No line of the text box holds this many code units, so a run this long without a break
// opportunity fills its line and more: Qt would break it anywhere after measuring it.
constexpr int LongRun = 1024;

// Tells, line after line, whether a line starts a run longer than LongRun without a place
// where Qt's line breaking may break: a break opportunity of the Unicode line breaking
// rules or a breakable white space. The position it looks at only moves forward, so a
// block costs one pass.
class LongRuns
{
public:
    explicit LongRuns(const QString &text)
        : m_text(text)
        , m_breaks(QTextBoundaryFinder::Line, text)
    {
    }

    // `from` never goes back between calls.
    bool startAt(int from)
    {
        if (m_next > from && m_nextIsStop)
            return m_next - from > LongRun;
        // Nothing in (from, m_next) is a stop, if m_next lies beyond `from` at all.
        if (m_next <= from)
            m_next = from + 1;
        const int size = int(m_text.size());
        while (m_next < size && m_next - from <= LongRun && !isStop(m_next))
            ++m_next;
        m_nextIsStop = m_next >= size || isStop(m_next);
        return m_next - from > LongRun;
    }

private:
    bool isStop(int position)
    {
        const QChar unit = m_text.at(position);
        if (unit.isSpace() && unit.decompositionTag() != QChar::NoBreak)
            return true;
        m_breaks.setPosition(position);
        return m_breaks.isAtBoundary();
    }

    const QString m_text;
    QTextBoundaryFinder m_breaks;
    int m_next = 0;
    bool m_nextIsStop = false;
};

} // namespace

MemoLayout::MemoLayout(QTextDocument *document, QWidget *view)
    : QPlainTextDocumentLayout(document)
    , m_view(view)
{
}

QRectF MemoLayout::blockBoundingRect(const QTextBlock &block) const
{
    // With its lines in place the base class only measures the block.
    if (block.isValid() && block.layout()->lineCount() == 0)
        const_cast<MemoLayout *>(this)->layoutBlock(block);
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

QSizeF MemoLayout::documentSize() const
{
    const QSizeF size = QPlainTextDocumentLayout::documentSize();
    return {qMax(size.width(), m_widestLine), size.height()};
}

// The base class lays a block out again after a change inside it, in its own way; that
// case is handled here as it would be there, every other one is left to it.
void MemoLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    const QTextBlock first = doc->findBlock(from);
    const QTextBlock last = doc->findBlock(qMax(0, from + charsRemoved + charsAdded - 1));
    if (first != last || doc->blockCount() != m_blockCount) {
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
        m_blockCount = doc->blockCount();
        return;
    }
    if (first.isValid() && first.length() > 0) {
        // A block without lines was not laid out before the change: no old height to keep.
        const bool hadLines = first.layout()->lineCount() > 0;
        const qreal oldHeight = hadLines ? blockBoundingRect(first).height() : 0;
        layoutBlock(first);
        if (!hadLines || blockBoundingRect(first).height() == oldHeight) {
            emit updateBlock(first);
            return;
        }
    }
    emit update(QRectF(0., -doc->documentMargin(), 1000000000., 1000000000.));
}

void MemoLayout::layoutBlock(const QTextBlock &block)
{
    QTextDocument *doc = document();
    const qreal margin = doc->documentMargin();
    QTextLayout *layout = block.layout();
    const QTextOption option = doc->defaultTextOption();
    layout->setTextOption(option);

    qreal extraMargin = 0;
    if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extraMargin = QFontMetrics(block.charFormat().font()).horizontalAdvance(QChar(0x21B5));
    qreal lineWidth = width();
    if (lineWidth <= 0)
        lineWidth = qreal(INT_MAX);
    lineWidth -= 2 * margin + extraMargin;

    // A block shorter than a long run cannot start one, and Qt measures it in no time.
    std::optional<LongRuns> longRuns;
    if (option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere && block.length() > LongRun) {
        // Lines count their positions in the text as laid out, an input method's
        // composition included.
        QString text = block.text();
        if (!layout->preeditAreaText().isEmpty())
            text.insert(layout->preeditAreaPosition(), layout->preeditAreaText());
        longRuns.emplace(text);
    }
    QTextOption anywhere = option;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    bool brokenAnywhere = false;

    qreal height = 0;
    qreal widest = 0;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        if (longRuns) {
            const bool longRun = longRuns->startAt(line.textStart());
            if (longRun != brokenAnywhere) {
                // Takes effect from the next line laid out; the lines in place stay.
                layout->setTextOption(longRun ? anywhere : option);
                brokenAnywhere = longRun;
                if (layout->lineCount() != line.lineNumber() + 1) {
                    // A Qt that clears the layout with the option: its own way, then.
                    longRuns.reset();
                    layout->endLayout();
                    layout->setTextOption(option);
                    layout->beginLayout();
                    brokenAnywhere = false;
                    height = 0;
                    widest = 0;
                    continue;
                }
            }
        }
        line.setLeadingIncluded(true);
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0)
            height += qCeil(line.leading());
        widest = qMax(widest, line.naturalTextWidth() + 2 * margin);
    }
    layout->endLayout();
    if (brokenAnywhere) // so this Qt keeps the lines when the option changes
        layout->setTextOption(option);

    const int lineCount = doc->lineCount();
    const_cast<QTextBlock &>(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    bool sizeChanged = doc->lineCount() != lineCount;
    if (m_widestAtWidth != width()) {
        m_widestAtWidth = width();
        m_widestLine = 0;
    }
    if (widest > m_widestLine) {
        m_widestLine = widest;
        sizeChanged = true;
    }
    if (sizeChanged)
        announceSize();
}

qreal MemoLayout::width() const
{
    return m_view ? qreal(m_view->width()) : 0;
}

// Reached again while the view adjusts itself to the size announced (its scroll bars lay
// the last blocks out), which then reads the new size itself.
void MemoLayout::announceSize()
{
    if (m_announcing)
        return;
    m_announcing = true;
    emit documentSizeChanged(documentSize());
    m_announcing = false;
}
