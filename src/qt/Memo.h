#pragma once

#include "Controls.h"

#include <QPlainTextEdit>

#include <functional>

// The text box on QPlainTextEdit. The document keeps one block a line, so the text with
// CR LF line breaks is built from it once per change and kept.
//
// Whatever comes in holds its line breaks the same way: CR LF, a lone CR or LF, U+2028 and
// U+2029 each become one line break, and Return makes one whether Shift or Ctrl is held or
// not. Typing, pasting, dropping and input methods stop at the capacity, as the system's
// edit control does; what does not fit is left out. A NUL of the text stands in the
// document as its picture (NulPicture.h), as in the Win32 build's text box.
class Memo : public QPlainTextEdit, public MemoControl
{
    Q_OBJECT

public:
    // Qt's document spends a few microseconds on every line and lays each line out whole;
    // within these bounds the text box takes any text in well under two seconds. A book of
    // a few hundred thousand lines fits; blank lines by the million, or a whole book on one
    // line, do not.
    static constexpr std::size_t Capacity = std::size_t{16} * 1024 * 1024;
    static constexpr std::size_t LineCapacity = 400'000;
    static constexpr std::size_t LineLengthCapacity = std::size_t{1} << 20;

    explicit Memo(QWidget *parent = nullptr);

    std::u16string_view Text() const override;
    std::size_t textLength() const override;
    // The caller keeps the text within capacity().
    void setText(std::u16string_view text) override;
    TextCapacity capacity() const override { return m_capacity; }
    void setOnChange(std::function<void()> handler) override { m_onChange = std::move(handler); }
    void setCapacity(const TextCapacity &capacity) { m_capacity = capacity; }

    // The text as Text() has it.
    const QString &crLfText() const;

    // The text with each of its line breaks written CR LF, as the text box holds it.
    static QString withCrLf(const QString &text);

    // Puts `text` in place of the document's characters start..end as a paste puts it at
    // the selection: what does not fit is left out. The user's cursor stays.
    void replaceFitting(int start, int end, const QString &text);

signals:
    void Changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // How much of `text` fits in place of the document's characters start..end.
    qsizetype fitting(const QString &text, int start, int end) const;
    // As much of `text` as fits there, as the document holds it.
    QString pasted(const QString &text, int start, int end) const;

    std::function<void()> m_onChange;
    TextCapacity m_capacity{std::ptrdiff_t(Capacity), std::ptrdiff_t(LineCapacity), std::ptrdiff_t(LineLengthCapacity)};
    mutable QString m_text;
    mutable bool m_textIsCurrent = false;
    bool m_settingText = false;
};
