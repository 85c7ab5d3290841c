#pragma once

#include "Controls.h"

#include <QPlainTextEdit>

// The multi-line text box. Its text is read the way the rest of the program counts it:
// CR LF line breaks, lengths in UTF-16 code units with a line break counting 2. The
// document keeps one block a line, so that text is built once per change and kept.
class Memo : public QPlainTextEdit, public MemoControl
{
    Q_OBJECT

public:
    explicit Memo(QWidget *parent = nullptr);

    std::u16string_view Text() const override;
    std::size_t textLength() const override;
    void setText(std::u16string_view text) override;

    // The text as Text() has it.
    const QString &crLfText() const;

signals:
    void Changed();

private:
    mutable QString m_text;
    mutable bool m_textIsCurrent = false;
};
