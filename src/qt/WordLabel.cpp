#include "WordLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOption>

namespace {

bool isOpaque(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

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
    m_background = QPixmap();
    const bool handled = QLabel::event(event);
    // The style sheet takes a label whose box has rounded corners for one that does not cover
    // itself. With the kept background this one does, so the window need not paint the
    // parent's background first.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

void WordLabel::paintEvent(QPaintEvent *event)
{
    const qint64 parentPalette = parentWidget() ? parentWidget()->palette().cacheKey() : 0;
    if (m_background.isNull() || m_background.devicePixelRatio() != devicePixelRatioF()
        || parentPalette != m_parentPalette) {
        m_background = paintedBackground();
        m_parentPalette = parentPalette;
    }
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_background);
    }
    Label::paintEvent(event);
}

// What the window would paint behind a label that keeps nothing: the parent's background,
// then the label's own, filled from its palette and drawn by the style.
QPixmap WordLabel::paintedBackground() const
{
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    if (QWidget *parent = parentWidget())
        parent->render(&image, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    {
        QPainter painter(&image);
        if (autoFillBackground())
            painter.fillRect(rect(), palette().brush(backgroundRole()));
        if (testAttribute(Qt::WA_StyledBackground)) {
            QStyleOption option;
            option.initFrom(this);
            style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
        }
    }
    // Copied, not blended, on every paint when nothing of it is transparent.
    if (isOpaque(image))
        image.convertTo(QImage::Format_RGB32);
    return QPixmap::fromImage(std::move(image));
}
