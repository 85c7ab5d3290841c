#pragma once

#include "TextCapacity.h"

#include <QPlainTextEdit>

// The multi-line text box. Its text is read the way the rest of the program counts it:
// CR LF line breaks, lengths in UTF-16 code units with a line break counting 2. The
// document keeps one block a line, so that text is built once per change and kept.
//
// Whatever comes in holds its line breaks the same way: CR LF, a lone CR or LF, U+2028 and
// U+2029 each become one line break, and Return makes one whether Shift or Ctrl is held or
// not. Typing, pasting, dropping and input methods stop at the capacity, as the system's
// edit control does; what does not fit is left out.
class Memo : public QPlainTextEdit
{
    Q_OBJECT

public:
    // The most code units the text box takes.
    static constexpr qsizetype Capacity = 16 * 1024 * 1024;
    // The most lines, and the most code units in one line. Qt's document spends a few
    // microseconds on every line and the text box lays each line out whole; within these
    // bounds it takes any text in well under two seconds. A book of a few hundred thousand
    // lines fits, blank lines by the million or a whole book on one line do not.
    static constexpr qsizetype LineCapacity = 400000;
    static constexpr qsizetype LineLengthCapacity = 1024 * 1024;

    explicit Memo(QWidget *parent = nullptr);

    const QString &Text() const;
    qsizetype textLength() const;

    // Replaces the whole text; a text equal to the current one is left alone and fires
    // no change notification. The caller keeps the text within capacity().
    void setText(const QString &text);

    const TextCapacity &capacity() const { return m_capacity; }
    void setCapacity(const TextCapacity &capacity) { m_capacity = capacity; }

    // The text with each of its line breaks written CR LF, as the text box holds it.
    static QString withCrLf(const QString &text);

signals:
    void Changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // How much of `text` fits in place of the document's characters start..end.
    qsizetype fitting(const QString &text, int start, int end) const;

    TextCapacity m_capacity{Capacity, LineCapacity, LineLengthCapacity};
    mutable QString m_text;
    mutable bool m_textIsCurrent = false;
    bool m_settingText = false;
};
