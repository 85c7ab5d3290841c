/*
 * Installs a MemoLayout-driven document and keeps a cached CR LF copy of its text, rebuilt from
 * the blocks on the first Text call after any textChanged.
 */
#include "Memo.h"

#include "MemoLayout.h"

#include <QTextBlock>
#include <QTextDocument>

Memo::Memo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    auto *doc = new QTextDocument(this);
    auto *layout = new MemoLayout(doc, viewport());
    layout->setPaintDevice(viewport());
    doc->setDocumentLayout(layout);
    doc->setDefaultFont(font());
    setDocument(doc);

    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        m_textIsCurrent = false;
        emit Changed();
    });
}

const QString &Memo::Text() const
{
    if (!m_textIsCurrent) {
        m_text.clear();
        m_text.reserve(textLength());
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            if (block != document()->begin())
                m_text += QLatin1String("\r\n");
            m_text += block.text();
        }
        m_textIsCurrent = true;
    }
    return m_text;
}

qsizetype Memo::textLength() const
{
    // characterCount() counts one separator after every block, the last one included.
    const QTextDocument *doc = document();
    // For "ab" and "cd" on two lines, characterCount is 6 and the result is 6 - 1 + 1 = 6, the
    // length of "ab\r\ncd".
    return doc->characterCount() - 1 + (doc->blockCount() - 1);
}

void Memo::setText(const QString &text)
{
    // Comparing against the CR LF form skips setPlainText, and so the Changed signal, when nothing
    // differs.
    if (text == Text())
        return;
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(lines);
}
