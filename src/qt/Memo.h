#pragma once

#include "Controls.h"
#include "DevicePixels.h"

#include <QPlainTextEdit>

#include <functional>
#include <string>
#include <vector>

// The text box on QPlainTextEdit. The document keeps one block a line, so the text with
// CR LF line breaks is built from it once per change and kept.
//
// Whatever comes in holds its line breaks the same way: CR LF, a lone CR or LF, U+2028 and
// U+2029 each become one line break, and Return makes one whether Shift or Ctrl is held or
// not. What is typed, pasted, dropped, composed by an input method or put in by an
// assistive tool goes in whole or not at all, by the core's rule (admit). A NUL of the text
// stands in the document as its picture (NulPicture.h), as in the Win32 build's text box.
class Memo : public QPlainTextEdit, public MemoControl, private Refusal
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
    // Tells of what did not fit in place of the system's beep and the error report, for the
    // suites.
    void setRefusal(Refusal *refusal) { m_refusal = refusal; }

    // The text as Text() has it.
    const QString &crLfText() const;

    // The text with each of its line breaks written CR LF, as the text box holds it.
    static QString withCrLf(const QString &text);

    // Puts `text` in place of the document's characters start..end as a paste puts it at
    // the selection, if it fits. The user's cursor stays.
    void replaceIfFits(int start, int end, const QString &text);

signals:
    void Changed();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private slots:
    // The first refusal that waits for its report.
    void reportRefusal();

private:
    // Whether `text`, with CR LF line breaks, goes in in place of the document's characters
    // start..end; what does not is refused.
    bool admitted(const QString &text, int start, int end, Entry entry);
    Refusal &refusal();
    // The system's beep; the error report, from the event loop.
    void beep() override;
    void report(const Failure &failure) override;

    std::function<void()> m_onChange;
    Refusal *m_refusal = nullptr;
    std::vector<std::u16string> m_refused; // reports that wait for the event loop
    KeptBackground m_viewportBackground;
    TextCapacity m_capacity{std::ptrdiff_t(Capacity), std::ptrdiff_t(LineCapacity), std::ptrdiff_t(LineLengthCapacity)};
    mutable QString m_text;
    mutable bool m_textIsCurrent = false;
    bool m_settingText = false;
};
