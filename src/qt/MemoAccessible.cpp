/*
 * Exposes the Memo text box to assistive tools through Qt's accessibility text and editable-text
 * interfaces. Every offset given from outside goes through cursorOver, which clamps it to the text
 * and turns it into a QTextCursor on the Memo's document. Reads come from the document. Selection
 * and caret moves set the Memo's text cursor. Every edit, whether it deletes, inserts or replaces
 * the whole value, ends in replaceText.
 */
#include "MemoAccessible.h"

#include "Memo.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

MemoAccessible::MemoAccessible(Memo *memo)
    : QAccessibleWidget(memo, QAccessible::EditableText)
{
}

// Gives an interface only for a widget whose class name is "Memo". For any other object it returns
// null, so Qt goes on to its other factories.
QAccessibleInterface *MemoAccessible::create(const QString &className, QObject *object)
{
    if (className == QLatin1String("Memo") && object && object->isWidgetType())
        return new MemoAccessible(static_cast<Memo *>(object));
    return nullptr;
}

Memo *MemoAccessible::memo() const
{
    return static_cast<Memo *>(widget());
}

void *MemoAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// The read-only flag is taken from the Memo on each call, so a change to it shows on the next
// query.
QAccessible::State MemoAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.selectableText = true;
    state.readOnly = memo()->isReadOnly();
    state.editable = !state.readOnly;
    return state;
}

QString MemoAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return memo()->toPlainText();
    return QAccessibleWidget::text(type);
}

void MemoAccessible::setText(QAccessible::Text type, const QString &text)
{
    // Replacing the Value covers the whole text, from 0 to characterCount().
    if (type == QAccessible::Value)
        replaceText(0, characterCount(), text);
    else
        QAccessibleWidget::setText(type, text);
}

// Offsets count the document's characters, a line break one.
QTextCursor MemoAccessible::cursorOver(int startOffset, int endOffset) const
{
    // Both ends are clamped to [0, count], and a negative end means the end of the text. With
    // count 10, (3, -1) gives 3..10 and (-5, 20) gives 0..10.
    const int count = characterCount();
    QTextCursor cursor(memo()->document());
    cursor.setPosition(qBound(0, startOffset, count));
    cursor.setPosition(qBound(0, endOffset < 0 ? count : endOffset, count), QTextCursor::KeepAnchor);
    return cursor;
}

void MemoAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    // Only index 0 can hold a selection. Any other index, or no selection, reports 0..0.
    const QTextCursor cursor = memo()->textCursor();
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && cursor.hasSelection()) {
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
}

int MemoAccessible::selectionCount() const
{
    return memo()->textCursor().hasSelection() ? 1 : 0;
}

void MemoAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void MemoAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = memo()->textCursor();
    cursor.clearSelection();
    memo()->setTextCursor(cursor);
}

void MemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        memo()->setTextCursor(cursorOver(startOffset, endOffset));
}

int MemoAccessible::cursorPosition() const
{
    return memo()->textCursor().position();
}

void MemoAccessible::setCursorPosition(int position)
{
    memo()->setTextCursor(cursorOver(position, position));
}

QString MemoAccessible::text(int startOffset, int endOffset) const
{
    // selectedText marks a block break as U+2029. Writing it as '\n' keeps one character per
    // break, in step with the offsets.
    return cursorOver(startOffset, endOffset).selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

int MemoAccessible::characterCount() const
{
    // The document's count includes its final block separator. For the text "ab" it is 3, so this
    // returns 2.
    return memo()->document()->characterCount() - 1;
}

QRect MemoAccessible::characterRect(int offset) const
{
    const QTextCursor cursor = cursorOver(offset, offset);
    QRect rect = memo()->cursorRect(cursor);
    // At the end of the text this reads no character, and the rectangle gets width 0.
    const QString character = text(offset, offset + 1);
    rect.setWidth(character.isEmpty() ? 0 : memo()->fontMetrics().horizontalAdvance(character));
    return QRect(memo()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int MemoAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint inView = memo()->viewport()->mapFromGlobal(point);
    // A point outside the viewport has no offset, and -1 reports that.
    if (!memo()->viewport()->rect().contains(inView))
        return -1;
    return memo()->cursorForPosition(inView).position();
}

void MemoAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // Moves the selection as a side effect before the caret is scrolled into view.
    setSelection(0, startIndex, endIndex);
    memo()->ensureCursorVisible();
}

// Plain text: the whole of it has the text box's one look.
QString MemoAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void MemoAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void MemoAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void MemoAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    // selectionStart and selectionEnd put the ends in order, so (7, 3) is handled as 3..7.
    const QTextCursor range = cursorOver(startOffset, endOffset);
    memo()->replaceIfFits(range.selectionStart(), range.selectionEnd(), text);
}
