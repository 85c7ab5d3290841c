#pragma once

#include <QPlainTextEdit>

// The multi-line text box. Its text is read the way the rest of the program counts it:
// CR LF line breaks, lengths in UTF-16 code units with a line break counting 2. The
// document keeps one block a line, so that text is built once per change and kept.
class Memo : public QPlainTextEdit
{
    Q_OBJECT

public:
    // The most code units the text box takes.
    static constexpr qsizetype Capacity = 16 * 1024 * 1024;

    explicit Memo(QWidget *parent = nullptr);

    const QString &Text() const;
    qsizetype textLength() const;

    // Replaces the whole text; a text equal to the current one is left alone and fires
    // no change notification.
    void setText(const QString &text);

signals:
    void Changed();

private:
    mutable QString m_text;
    mutable bool m_textIsCurrent = false;
};
