#include "StatusBar.h"

#include <QLabel>

StatusBar::StatusBar(QWidget *parent)
    : QStatusBar(parent)
    , m_panel(new QLabel(this))
{
    m_panel->setObjectName(QStringLiteral("simplePanel"));
    addWidget(m_panel, 1);
}

std::u16string StatusBar::SimpleText() const
{
    return m_panel->text().toStdU16String();
}

void StatusBar::setSimpleText(std::u16string_view text)
{
    m_panel->setText(toQString(text));
}
