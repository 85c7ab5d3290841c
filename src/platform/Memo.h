#pragma once

#include <QPlainTextEdit>

// The multi-line text box. Its text is read the way the rest of the program counts it:
// CR LF line breaks, lengths in UTF-16 code units with a line break counting 2. The
// document keeps one block a line, so that text is built once per change and kept.
//
// Whatever comes in holds its line breaks the same way: CR LF, a lone CR or LF, U+2028 and
// U+2029 each become one line break, and Return makes one whether Shift or Ctrl is held or
// not.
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

    // The text with each of its line breaks written CR LF, as the text box holds it.
    static QString withCrLf(const QString &text);

signals:
    void Changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    mutable QString m_text;
    mutable bool m_textIsCurrent = false;
    bool m_settingText = false;
};
