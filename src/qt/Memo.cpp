#include "Memo.h"

#include "QtStrings.h"

#include <QTextBlock>

Memo::Memo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        m_textIsCurrent = false;
        emit Changed();
    });
}

const QString &Memo::crLfText() const
{
    if (!m_textIsCurrent) {
        m_text.clear();
        m_text.reserve(static_cast<qsizetype>(textLength()));
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            if (block != document()->begin())
                m_text += QLatin1String("\r\n");
            m_text += block.text();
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
    if (text == Text())
        return;
    QString lines = toQString(text);
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(lines);
}
