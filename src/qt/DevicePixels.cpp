#include "DevicePixels.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

namespace {

// The painter's own device: for a widget in its paint event the window's backing store.
const QImage *paintedImage(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image)
        return nullptr;
    return static_cast<const QImage *>(device);
}

// What the painter adds to its world transform to reach the device: the widget's place in
// the window, the device pixel ratio.
QTransform placeOf(const QPainter &painter)
{
    return painter.worldTransform().inverted() * painter.deviceTransform();
}

} // namespace

DevicePixels::DevicePixels(QImage pixels, const QRect &rect, const QTransform &place)
    : m_pixels(std::move(pixels))
    , m_rect(rect)
    , m_place(place)
{
    // They are copied back pixel for pixel, never scaled.
    m_pixels.setDevicePixelRatio(1.0);
}

QRect DevicePixels::deviceRect(const QPainter &painter, const QRectF &area)
{
    return painter.deviceTransform().mapRect(area).toAlignedRect();
}

bool DevicePixels::canTake(const QPainter &painter)
{
    return paintedImage(painter) != nullptr;
}

DevicePixels DevicePixels::take(QPainter &painter, const QRect &area)
{
    const QImage *image = paintedImage(painter);
    if (image == nullptr)
        return {};
    const QRect rect = deviceRect(painter, area) & image->rect();
    return DevicePixels(image->copy(rect), rect, placeOf(painter));
}

bool DevicePixels::fits(const QPainter &painter) const
{
    return !isNull() && paintedImage(painter) != nullptr && placeOf(painter) == m_place;
}

bool DevicePixels::fits(const QPainter &painter, const QRect &area) const
{
    return fits(painter) && m_rect.contains(deviceRect(painter, area));
}

void DevicePixels::paint(QPainter &painter, const QRect &source, const QPoint &offset) const
{
    const QRect part = source & m_rect;
    if (part.isEmpty())
        return;
    painter.save();
    painter.setWorldTransform(placeOf(painter).inverted());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(part.topLeft() + offset, m_pixels, part.translated(-m_rect.topLeft()));
    painter.restore();
}

void KeptBackground::paint(QPainter &painter, const QPaintEvent &event, const QWidget &widget, const Paint &paint)
{
    if (m_pixels.fits(painter, widget.rect())) {
        m_pixels.paint(painter, DevicePixels::deviceRect(painter, event.rect()));
        return;
    }
    paint(painter, event.region());
    if (paintsWhole(event, widget) && DevicePixels::canTake(painter))
        m_pixels = DevicePixels::take(painter, widget.rect());
}

bool paintsWhole(const QPaintEvent &event, const QWidget &widget)
{
    return QRegion(widget.rect()).subtracted(event.region()).isEmpty();
}

// As Qt paints a widget's background: the window's own colour under a window, then the
// widget's fill, then what the style draws; a widget that paints none of them shows its
// parent's background through it.
void paintParentBackground(QPainter &painter, const QWidget &widget, const QRegion &area)
{
    const QWidget *parent = widget.parentWidget();
    if (parent == nullptr || area.isEmpty())
        return;
    painter.save();
    painter.translate(-widget.pos());
    const QRegion parentArea = area.translated(widget.pos());
    const bool filled = parent->autoFillBackground() && parent->palette().brush(parent->backgroundRole()).isOpaque();
    if (!parent->isWindow() && !filled)
        paintParentBackground(painter, *parent, parentArea);
    painter.setClipRegion(parentArea, Qt::IntersectClip);
    if (parent->isWindow() && !filled) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(parent->rect(), parent->palette().brush(QPalette::Window));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (parent->autoFillBackground())
        painter.fillRect(parent->rect(), parent->palette().brush(parent->backgroundRole()));
    if (parent->testAttribute(Qt::WA_StyledBackground)) {
        QStyleOption option;
        option.initFrom(parent);
        parent->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, parent);
    }
    painter.restore();
}
