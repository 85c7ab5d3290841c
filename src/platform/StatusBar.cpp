/*
 * Shows the panel's text in a label added with stretch 1, so it fills the bar's free width.
 */
#include "StatusBar.h"

#include <QLabel>

StatusBar::StatusBar(QWidget *parent)
    : QStatusBar(parent)
    , m_panel(new QLabel(this))
{
    m_panel->setObjectName(QStringLiteral("simplePanel"));
    addWidget(m_panel, 1);
}

QString StatusBar::SimpleText() const
{
    return m_panel->text();
}

void StatusBar::setSimpleText(const QString &text)
{
    m_panel->setText(text);
}
