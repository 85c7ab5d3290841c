#pragma once

// Qt only: the text box's document layout, in linear time on long runs.

#include <QPlainTextDocumentLayout>
#include <QPointer>

// The text box's document layout: Qt's plain text layout, which lays a block out only
// when it comes into view, with its lines broken in linear time.
//
// With words wrapped at word boundaries, Qt lays out each line of a run that has no break
// opportunity (a long line of letters or hex digits) by measuring the whole rest of the run,
// finding it too wide and laying the line out again broken anywhere: the cost grows with
// the square of the run. Here a line that starts such a run is broken anywhere at once,
// which gives the same lines without the measuring.
class MemoLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    // Lines are as wide as `view`, which is the width QPlainTextEdit gives the base class.
    MemoLayout(QTextDocument *document, QWidget *view);

    QRectF blockBoundingRect(const QTextBlock &block) const override;
    QSizeF documentSize() const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void layoutBlock(const QTextBlock &block);
    void announceSize();
    qreal width() const;

    QPointer<QWidget> m_view;
    // The block count the base class last saw, which decides, as there, whether a change
    // stays inside one block.
    int m_blockCount = 1;
    qreal m_widestLine = 0;
    qreal m_widestAtWidth = -1;
    bool m_announcing = false;
};
