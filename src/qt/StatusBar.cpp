/*
 * Keeps the whole text in m_text and shows a one-line, shortened form in its own label; showText
 * rebuilds that form when the text changes, and, through the filter the constructor installs, when
 * the label is resized or its font changes.
 */
#include "StatusBar.h"

#include "ElidedText.h"

#include <QEvent>
#include <QLabel>
#include <QTextDocument>

StatusBar::StatusBar(QWidget *parent)
    : QStatusBar(parent)
    , m_panel(new QLabel(this))
{
    m_panel->setObjectName(QStringLiteral("simplePanel"));
    // A path is no markup, whatever it holds.
    m_panel->setTextFormat(Qt::PlainText);
    m_panel->installEventFilter(this);
    addWidget(m_panel, 1);
}

void StatusBar::setSimpleText(std::u16string_view text)
{
    // An equal text returns before the label or its accessible name is touched.
    if (text == m_text)
        return;
    m_text = text;
    m_panel->setAccessibleName(toQString(text));
    showText();
}

QString StatusBar::shownText() const
{
    return m_panel->text();
}

// The panel's width is known only once the bar has laid it out, and changes with the font.
bool StatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        showText();
    return QStatusBar::eventFilter(watched, event);
}

void StatusBar::showText()
{
    const QFontMetrics metrics = m_panel->fontMetrics();
    const int room = m_panel->contentsRect().width() - 2 * m_panel->margin();
    const QString shown = toQString(ElidedText::shown(
        m_text, room, [&metrics](std::u16string_view text) { return metrics.horizontalAdvance(toQString(text)); }));
    m_panel->setText(shown);
    const QString marked = toQString(ElidedText::markLineBreaks(m_text));
    // Compared with the marked text rather than m_text, since the shown form has its line breaks
    // marked: the tooltip appears only when something was left out.
    m_panel->setToolTip(shown == marked ? QString() : Qt::convertFromPlainText(marked, Qt::WhiteSpaceNoWrap));
}
