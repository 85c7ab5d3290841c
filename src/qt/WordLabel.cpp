#include "WordLabel.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>

WordLabel::WordLabel(QWidget *parent)
    : Label(parent)
{
}

// A new caption reaches the label as a paint event alone. Anything else it is told (a new
// size or place, style, palette, state, the window's activation) may change what lies
// behind the caption, and the kept background is painted again.
bool WordLabel::event(QEvent *event)
{
    if (event->type() == QEvent::Paint)
        return QLabel::event(event);
    m_background.clear();
    const bool handled = QLabel::event(event);
    // The style sheet takes a label whose box has rounded corners for one that does not cover
    // itself. This one paints what shows at its corners itself, so the window need not paint
    // its own background there first.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

void WordLabel::paintEvent(QPaintEvent *event)
{
    const qint64 parentPalette = parentWidget() ? parentWidget()->palette().cacheKey() : 0;
    if (parentPalette != m_parentPalette) {
        m_background.clear();
        m_parentPalette = parentPalette;
    }
    {
        QPainter painter(this);
        m_background.paint(painter, *event, *this,
                           [this](QPainter &onto, const QRegion &area) { paintBackground(onto, area); });
    }
    Label::paintEvent(event);
}

// What the window would paint behind a label that keeps nothing: the parent's background,
// then the label's own, filled from its palette and drawn by the style.
void WordLabel::paintBackground(QPainter &painter, const QRegion &area) const
{
    paintParentBackground(painter, *this, area);
    if (autoFillBackground())
        painter.fillRect(rect(), palette().brush(backgroundRole()));
    if (testAttribute(Qt::WA_StyledBackground)) {
        QStyleOption option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }
}
