#include "Memo.h"

#include "AccessibilityBus.h"
#include "Application.h"
#include "BusyCursor.h"
#include "MemoAccessible.h"
#include "MemoLayout.h"
#include "NulPicture.h"
#include "Strings.h"

#include <QAccessible>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Texts above this many code units, and blocks above this many characters, take the
// text box longer than a moment to take in or lay out again.
constexpr qsizetype LargeText = qsizetype{512} * 1024;
constexpr int LongBlock = 64 * 1024;

// Besides CR and LF: the line and paragraph separators, and the two noncharacters that
// Qt's document takes for the start and end of a frame and so for a block break.
bool isLineBreak(char16_t unit)
{
    return unit == u'\r' || unit == u'\n' || unit == 0x2028 || unit == 0x2029 || unit == 0xFDD0 || unit == 0xFDD1;
}

// The document's text for a text of the program's: each NUL shown as its picture.
QString shownNuls(QString text)
{
    if (text.contains(QChar(0)))
        NulPicture::show(text.begin(), text.end());
    return text;
}

// What a key puts in the text, a null string for a key that puts in nothing.
QString typedBy(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::InsertParagraphSeparator))
        return QStringLiteral("\r\n");
    QString text = event->text();
    if (!text.isEmpty()) {
        const QChar first = text.front();
        if (first.isPrint() || first == u'\t' || first.unicode() == 0x200C || first.unicode() == 0x200D)
            return text;
    }
    return QString();
}

// Shift+Return and Ctrl+Return, on either Enter key, and whatever else the platform binds
// to a line separator: in this text box every one of them makes a line break.
bool isOtherReturn(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return modifiers != Qt::NoModifier && (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier)) == 0;
    return event->matches(QKeySequence::InsertLineSeparator);
}

} // namespace

Memo::Memo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    auto *doc = new QTextDocument(this);
    auto *layout = new MemoLayout(doc, viewport());
    layout->setPaintDevice(viewport());
    doc->setDocumentLayout(layout);
    doc->setDefaultFont(font());
    setDocument(doc);
    static const bool accessibleMemoInstalled = (QAccessible::installFactory(MemoAccessible::create), true);
    Q_UNUSED(accessibleMemoInstalled);

    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        m_textIsCurrent = m_settingText;
        AccessibilityBus::notifyWindow(this, &Memo::Changed);
    });
    connect(this, &Memo::Changed, this, [this] {
        if (m_onChange)
            m_onChange();
    });
}

const QString &Memo::crLfText() const
{
    if (!m_textIsCurrent) {
        // The document keeps U+2029 between blocks and nowhere else, and the picture of a
        // NUL where the text has the NUL.
        const QString raw = document()->toRawText();
        m_text = QString(raw.size() + raw.count(QChar::ParagraphSeparator), Qt::Uninitialized);
        QChar *out = m_text.data();
        for (const QChar unit : raw) {
            if (unit == QChar::ParagraphSeparator) {
                *out++ = u'\r';
                *out++ = u'\n';
            } else if (unit == NulPicture::Picture) {
                *out++ = QChar(0);
            } else {
                *out++ = unit;
            }
        }
        m_textIsCurrent = true;
    }
    return m_text;
}

std::u16string_view Memo::Text() const
{
    return toU16View(crLfText());
}

std::size_t Memo::textLength() const
{
    // characterCount() counts one separator after every block, the last one included.
    const QTextDocument *doc = document();
    return static_cast<std::size_t>(doc->characterCount()) - 1 + static_cast<std::size_t>(doc->blockCount() - 1);
}

void Memo::setText(std::u16string_view text)
{
    const QString lines = withCrLf(toQString(text));
    if (lines == crLfText())
        return;
    BusyCursor busy(lines.size() > LargeText || textLength() > std::size_t(LargeText));
    // The document turns each CR LF into a block break, so its text is `lines` again.
    m_text = lines;
    m_settingText = true;
    setPlainText(shownNuls(lines));
    m_settingText = false;
    m_textIsCurrent = true;
}

QString Memo::withCrLf(const QString &text)
{
    const qsizetype size = text.size();
    const char16_t *in = reinterpret_cast<const char16_t *>(text.utf16());
    // Every line break but a CR LF grows by one code unit.
    qsizetype added = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (!isLineBreak(in[i]))
            continue;
        if (in[i] == u'\r' && i + 1 < size && in[i + 1] == u'\n')
            ++i;
        else
            ++added;
    }
    if (added == 0)
        return text;

    QString out(size + added, Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = in[i];
        if (!isLineBreak(unit)) {
            *o++ = unit;
            continue;
        }
        if (unit == u'\r' && i + 1 < size && in[i + 1] == u'\n')
            ++i;
        *o++ = u'\r';
        *o++ = u'\n';
    }
    return out;
}

bool Memo::admitted(const QString &text, int start, int end, Entry entry)
{
    const QTextDocument *doc = document();
    const QTextBlock first = doc->findBlock(start);
    const QTextBlock last = doc->findBlock(end);
    InsertionPoint at;
    if (m_capacity.layout.bounded()) {
        // The layout's cost needs the lines' text; a block break is two code units there.
        at = insertionPoint(Text(), start + first.blockNumber(), end + last.blockNumber(), m_capacity);
    } else {
        const int joinedBreaks = last.blockNumber() - first.blockNumber();
        at.units = std::ptrdiff_t(textLength()) - (end - start) - joinedBreaks;
        at.lines = doc->blockCount() - joinedBreaks;
        at.lineBefore = start - first.position();
        at.lineAfter = last.position() + last.length() - 1 - end;
    }
    return admit(toU16View(text), at, m_capacity, entry, refusal()).has_value();
}

Refusal &Memo::refusal()
{
    return m_refusal != nullptr ? *m_refusal : *this;
}

void Memo::beep()
{
    QApplication::beep();
}

// From the event loop, once the edit that was refused has returned: a modal box inside it
// would keep an assistive tool waiting for its call's answer, or Qt's text control inside
// its key press, under a busy cursor.
void Memo::report(const Failure &failure)
{
    m_refused.push_back(failure.message());
    QMetaObject::invokeMethod(this, "reportRefusal", Qt::QueuedConnection);
}

void Memo::reportRefusal()
{
    if (m_refused.empty())
        return;
    const std::u16string message = m_refused.front();
    m_refused.erase(m_refused.begin());
    Application::errorReport().reportMessage(message);
}

void Memo::keyPressEvent(QKeyEvent *event)
{
    if (isOtherReturn(event)) {
        const int key = event->key() == Qt::Key_Enter ? Qt::Key_Enter : Qt::Key_Return;
        QKeyEvent plain(event->type(), key, event->modifiers() & Qt::KeypadModifier, QStringLiteral("\r"),
                        event->isAutoRepeat(), quint16(event->count()));
        keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }

    const QString typed = typedBy(event);
    if (!typed.isNull() && !isReadOnly()) {
        QTextCursor cursor = textCursor();
        const int start = cursor.selectionStart();
        int end = cursor.selectionEnd();
        if (overwriteMode() && !cursor.hasSelection() && !cursor.atBlockEnd()) {
            QTextCursor next = cursor;
            next.movePosition(QTextCursor::NextCharacter);
            end = next.position();
        }
        const QString lines = withCrLf(typed);
        if (!admitted(lines, start, end, Entry::Typed)) {
            event->accept();
            return;
        }
        if (lines != typed) {
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.insertText(lines);
            setTextCursor(cursor);
            ensureCursorVisible();
            event->accept();
            return;
        }
    }
    BusyCursor busy(textCursor().block().length() > LongBlock);
    QPlainTextEdit::keyPressEvent(event);
}

void Memo::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty() || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    const QTextCursor cursor = textCursor();
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    if (!cursor.hasSelection() && event->replacementLength() > 0) {
        start = qBound(0, cursor.position() + event->replacementStart(), document()->characterCount() - 1);
        end = qBound(start, start + event->replacementLength(), document()->characterCount() - 1);
    }
    const QString lines = shownNuls(withCrLf(commit));
    const bool fits = admitted(lines, start, end, Entry::Typed);
    if (fits && lines == commit) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    if (!fits && event->preeditString().isEmpty() && event->attributes().isEmpty()) {
        event->accept(); // Qt would open an edit of nothing, and tell of a change
        return;
    }
    // The composition goes on; only what it committed stays out.
    QInputMethodEvent fitted(event->preeditString(), event->attributes());
    fitted.setCommitString(fits ? lines : QString(), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&fitted);
    event->setAccepted(fitted.isAccepted());
}

void Memo::replaceIfFits(int start, int end, const QString &text)
{
    if (isReadOnly())
        return;
    BusyCursor busy(text.size() > LargeText);
    const QString lines = shownNuls(withCrLf(text));
    if ((lines.isEmpty() && start == end) || !admitted(lines, start, end, Entry::Inserted))
        return;
    QTextCursor range(document());
    range.setPosition(start);
    range.setPosition(end, QTextCursor::KeepAnchor);
    range.insertText(lines);
}

// A drop that does not fit is refused before Qt opens the edit it drops in, which would tell
// of a change even with nothing in it. The source of a move keeps its text.
void Memo::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    const bool moveWithin = event->dropAction() == Qt::MoveAction && event->source() == this;
    if (!isReadOnly() && data != nullptr && data->hasText() && !moveWithin) {
        const int at = cursorForPosition(event->position().toPoint()).position();
        if (!admitted(shownNuls(withCrLf(data->text())), at, at, Entry::Inserted)) {
            event->ignore();
            return;
        }
    }
    QPlainTextEdit::dropEvent(event);
}

void Memo::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    BusyCursor busy(text.size() > LargeText);
    const QTextCursor cursor = textCursor();
    const QString lines = shownNuls(withCrLf(text));
    if (lines.isEmpty() || !admitted(lines, cursor.selectionStart(), cursor.selectionEnd(), Entry::Inserted))
        return;
    insertPlainText(lines);
    if (lines.size() > LargeText) {
        // To bring the cursor into view Qt measures the way to it from the view's top, block
        // after block, and after a large insertion that may lay out lines of a megabyte
        // each. A view that does not paint moves its top without measuring.
        viewport()->setUpdatesEnabled(false);
        verticalScrollBar()->setValue(textCursor().block().firstLineNumber());
        viewport()->setUpdatesEnabled(true);
    }
    ensureCursorVisible();
}

// The style sheet draws the text box's ground on the box, behind the view of its text, which
// paints nothing there itself; each blink of the text cursor would then paint the window's
// background and the box again behind the view. The view paints that ground itself instead,
// kept from one paint to the next, so nothing behind it is painted. Whatever may change the
// box's look (a skin may give it a ground of its own with the focus or under the mouse)
// paints the view anew.
bool Memo::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Resize:
        m_viewportBackground.clear();
        viewport()->update();
        break;
    default:
        break;
    }
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

void Memo::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        m_viewportBackground.paint(painter, *event, *viewport(), [this](QPainter &onto, const QRegion &area) {
            paintParentBackground(onto, *viewport(), area);
        });
    }
    QPlainTextEdit::paintEvent(event);
}

// Qt scrolls a view that covers itself by moving its pixels, the ground's with the text's;
// but the box's rounded border reaches into the view's corners, and a ground may be drawn
// from the scroll position (a picture). So a scroll paints the view anew.
void Memo::scrollContentsBy(int dx, int dy)
{
    QPlainTextEdit::scrollContentsBy(dx, dy);
    m_viewportBackground.clear();
    viewport()->update();
}
