#pragma once

// Qt only: pixels a widget has painted, kept as the window holds them and painted back.

#include <QImage>
#include <QRect>
#include <QTransform>

#include <functional>

class QPaintEvent;
class QPainter;
class QWidget;

// A widget that paints the same pixels over and over (what lies behind a caption, a track
// bar's track) draws them once, takes them from the window's backing store and afterwards
// only copies them back. They are taken in the store's own device pixels, after the
// widget's own painter has drawn them there, so what comes back is exactly what Qt draws
// at every scale, fractional ones too, where a widget's edges fall inside device pixels.
class DevicePixels
{
public:
    DevicePixels() = default;

    // Every device pixel that `area` (in the widget's coordinates) touches, where the
    // painter (the widget's own, in its paint event) paints.
    static QRect deviceRect(const QPainter &painter, const QRectF &area);

    // Whether the painter paints on an image, whose pixels can be taken: not on a printer or
    // a pixmap (a grab of the window).
    static bool canTake(const QPainter &painter);
    // The pixels of `area` as the painter has painted them so far; none where they cannot be
    // taken.
    static DevicePixels take(QPainter &painter, const QRect &area);

    bool isNull() const { return m_pixels.isNull(); }
    // Whether the painter puts the widget where it stood when they were taken: at the same
    // scale and place on an image.
    bool fits(const QPainter &painter) const;
    // The same, and they hold all of `area`.
    bool fits(const QPainter &painter, const QRect &area) const;

    // Copies `source` (device pixels where they were taken) back to where they were taken,
    // moved by `offset` device pixels, within the painter's clip.
    void paint(QPainter &painter, const QRect &source, const QPoint &offset = {}) const;
    void paint(QPainter &painter) const { paint(painter, m_rect); }

    QRect rect() const { return m_rect; }
    const QImage &pixels() const { return m_pixels; }

private:
    DevicePixels(QImage pixels, const QRect &rect, const QTransform &place);

    QImage m_pixels;
    QRect m_rect;       // where they were taken, in the device's pixels
    QTransform m_place; // the widget's coordinates to the device's then
};

// What a widget paints behind its own drawing, when that stays the same from paint to paint:
// painted once by the widget, kept, then copied. The widget drops it whenever what lies
// behind may have changed, and paints itself as covering its whole rect
// (Qt::WA_OpaquePaintEvent): the window then paints nothing of its own behind it.
class KeptBackground
{
public:
    using Paint = std::function<void(QPainter &, const QRegion &)>;

    // Paints the background behind the paint event's region: the kept pixels where they fit,
    // otherwise by `paint`, keeping what it paints when the event paints the whole widget on
    // the window.
    void paint(QPainter &painter, const QPaintEvent &event, const QWidget &widget, const Paint &paint);
    void clear() { m_pixels = DevicePixels(); }

private:
    DevicePixels m_pixels;
};

// Whether the paint event repaints all of the widget, so that everything its painter paints
// may be kept.
bool paintsWhole(const QPaintEvent &event, const QWidget &widget);

// Paints what the painter's widget shows of its parent's background behind `area`, as Qt
// paints it behind a widget that does not cover itself.
void paintParentBackground(QPainter &painter, const QWidget &widget, const QRegion &area);
