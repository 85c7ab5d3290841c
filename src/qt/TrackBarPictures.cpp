#include "TrackBarPictures.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Where a column of the track bar falls within a device pixel, from 0 up to 1.
double phaseOf(const QPainter &painter, int x)
{
    const double device = painter.deviceTransform().map(QPointF(x, 0)).x();
    const double phase = device - std::floor(device);
    return phase > 1 - 1e-6 ? 0 : phase;
}

// How many places within a device pixel a column can take at the painter's scale: 1 at a
// whole scale, 2 at 1.5, 4 at 1.25 and 1.75.
std::size_t phasesAtScale(const QPainter &painter)
{
    const double scale = painter.deviceTransform().m11();
    for (int count = 1; count < 8; ++count) {
        if (std::abs(scale * count - std::round(scale * count)) < 1e-6)
            return static_cast<std::size_t>(count);
    }
    return 8;
}

bool sameRow(const QImage &a, int ax, const QImage &b, int bx, int y, int width)
{
    const qsizetype bytes = a.depth() / 8;
    return std::memcmp(a.constScanLine(y) + ax * bytes, b.constScanLine(y) + bx * bytes,
                       static_cast<std::size_t>(width * bytes))
        == 0;
}

QRgb pixelAt(const QImage &image, int x, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
}

} // namespace

bool sameLook(const QStyleOptionSlider &a, const QStyleOptionSlider &b)
{
    return a.rect == b.rect && a.state == b.state && a.direction == b.direction
        && a.palette.cacheKey() == b.palette.cacheKey() && a.styleObject == b.styleObject
        && a.subControls == b.subControls && a.activeSubControls == b.activeSubControls
        && a.orientation == b.orientation && a.minimum == b.minimum && a.maximum == b.maximum
        && a.tickPosition == b.tickPosition && a.tickInterval == b.tickInterval && a.upsideDown == b.upsideDown;
}

QStyleOptionSlider atValue(const QStyleOptionSlider &option, int value)
{
    QStyleOptionSlider at = option;
    at.sliderPosition = value;
    at.sliderValue = value;
    return at;
}

void TrackBarPictures::clear()
{
    m_declined = false;
    m_atMaximum = DevicePixels();
    m_atMinimum = DevicePixels();
    m_thumbs.clear();
    m_rows.clear();
    m_steadyLeft = 0;
    m_steadyRight = -1;
}

bool TrackBarPictures::fit(const QStyleOptionSlider &option) const
{
    return !isNull() && sameLook(m_look, option);
}

bool TrackBarPictures::declined(const QStyleOptionSlider &option) const
{
    return m_declined && sameLook(m_look, option);
}

bool TrackBarPictures::fit(const QPainter &painter, const QStyleOptionSlider &option) const
{
    return fit(option) && m_atMaximum.fits(painter);
}

// Left of the thumb is the maximum's side only on a horizontal track bar read from the left.
bool TrackBarPictures::take(QPainter &painter, const QStyleOptionSlider &option, const Paint &paint,
                            const ThumbRect &thumbRect)
{
    clear();
    m_look = option;
    m_declined = true;
    if (option.orientation != Qt::Horizontal || option.upsideDown || option.maximum <= option.minimum)
        return false;
    paint(painter, atValue(option, option.maximum));
    m_atMaximum = DevicePixels::take(painter, option.rect);
    paint(painter, atValue(option, option.minimum));
    m_atMinimum = DevicePixels::take(painter, option.rect);
    if (m_atMaximum.isNull() || m_atMinimum.isNull() || m_atMaximum.pixels().depth() != 32) {
        m_atMaximum = DevicePixels();
        m_atMinimum = DevicePixels();
        return false;
    }
    takeThumbs(painter, option, paint, thumbRect);
    findRows();
    findSteadyColumns();
    m_declined = false;
    return true;
}

// One thumb for each place within a device pixel, taken from the middle of the track on:
// the values there move the thumb by a fraction of a pixel or by pixels.
void TrackBarPictures::takeThumbs(QPainter &painter, const QStyleOptionSlider &option, const Paint &paint,
                                  const ThumbRect &thumbRect)
{
    const int range = option.maximum - option.minimum;
    const int step = std::max(1, range / std::max(1, 4 * option.rect.width()));
    const int middle = option.minimum + range / 2;
    const std::size_t phases = phasesAtScale(painter);
    for (int tried = 0; tried < 64 && m_thumbs.size() < phases; ++tried) {
        const int value = middle + (tried % 2 == 0 ? tried / 2 : -(tried + 1) / 2) * step;
        if (value < option.minimum || value > option.maximum)
            continue;
        const QStyleOptionSlider at = atValue(option, value);
        const QRect thumb = thumbRect(at);
        const double phase = phaseOf(painter, thumb.left());
        if (std::any_of(m_thumbs.begin(), m_thumbs.end(),
                        [&](const Thumb &kept) { return std::abs(kept.phase - phase) < 1e-6; }))
            continue;
        paint(painter, at);
        m_thumbs.push_back(
            {phase, DevicePixels::take(painter, QRect(thumb.left(), 0, thumb.width(), option.rect.height()))});
    }
}

// The rows in which the two ends' pictures differ (the track either side of a thumb), or a
// thumb differs from both (the thumb itself): everything else is the same at every value.
void TrackBarPictures::findRows()
{
    const QImage &maximum = m_atMaximum.pixels();
    const QImage &minimum = m_atMinimum.pixels();
    const QRect whole = m_atMaximum.rect();
    int runStart = -1;
    for (int y = 0; y <= maximum.height(); ++y) {
        bool changes = false;
        if (y < maximum.height()) {
            changes = !sameRow(maximum, 0, minimum, 0, y, maximum.width());
            for (const Thumb &thumb : m_thumbs) {
                const int x = thumb.pixels.rect().left() - whole.left();
                const int width = thumb.pixels.rect().width();
                changes = changes || !sameRow(thumb.pixels.pixels(), 0, maximum, x, y, width)
                    || !sameRow(thumb.pixels.pixels(), 0, minimum, x, y, width);
            }
        }
        if (changes && runStart < 0)
            runStart = y;
        if (!changes && runStart >= 0) {
            m_rows.emplace_back(whole.top() + runStart, whole.top() + y - 1);
            runStart = -1;
        }
    }
}

// The columns around the middle along which both ends' pictures read the same in every row
// that changes. Only thumbs taken there, and only a thumb that stays there, can be moved.
void TrackBarPictures::findSteadyColumns()
{
    const QImage &maximum = m_atMaximum.pixels();
    const QImage &minimum = m_atMinimum.pixels();
    const int middle = maximum.width() / 2;
    auto steady = [&](int x) {
        for (const auto &[top, bottom] : m_rows) {
            for (int y = top - m_atMaximum.rect().top(); y <= bottom - m_atMaximum.rect().top(); ++y) {
                if (pixelAt(maximum, x, y) != pixelAt(maximum, middle, y)
                    || pixelAt(minimum, x, y) != pixelAt(minimum, middle, y))
                    return false;
            }
        }
        return true;
    };
    int left = middle;
    while (left > 0 && steady(left - 1))
        --left;
    int right = middle;
    while (right + 1 < maximum.width() && steady(right + 1))
        ++right;
    m_steadyLeft = m_atMaximum.rect().left() + left;
    m_steadyRight = m_atMaximum.rect().left() + right;
    std::erase_if(m_thumbs, [&](const Thumb &thumb) {
        return thumb.pixels.isNull() || thumb.pixels.rect().left() < m_steadyLeft
            || thumb.pixels.rect().right() > m_steadyRight;
    });
}

QRect TrackBarPictures::columnsOf(const QPainter &painter, const QRect &thumb) const
{
    return DevicePixels::deviceRect(painter, QRectF(thumb.left(), 0, thumb.width(), m_look.rect.height()));
}

const TrackBarPictures::Thumb *TrackBarPictures::thumbAt(const QPainter &painter, const QRect &thumb) const
{
    const double phase = phaseOf(painter, thumb.left());
    const auto kept = std::find_if(m_thumbs.begin(), m_thumbs.end(),
                                   [&](const Thumb &candidate) { return std::abs(candidate.phase - phase) < 1e-6; });
    return kept == m_thumbs.end() ? nullptr : &*kept;
}

// Left of the thumb from the picture at the maximum, right of it from the one at the
// minimum, and under the thumb the rows that change from a kept thumb.
bool TrackBarPictures::paint(QPainter &painter, const QRect &area, const QRect &thumb) const
{
    const QRect columns = columnsOf(painter, thumb);
    const Thumb *kept = thumbAt(painter, thumb);
    if (kept == nullptr || columns.left() < m_steadyLeft || columns.right() > m_steadyRight
        || columns.width() != kept->pixels.rect().width())
        return false;
    const QRect device = DevicePixels::deviceRect(painter, QRectF(area)) & m_atMaximum.rect();
    m_atMaximum.paint(painter, QRect(QPoint(device.left(), device.top()), QPoint(columns.left() - 1, device.bottom())));
    m_atMinimum.paint(painter, QRect(QPoint(columns.right() + 1, device.top()), device.bottomRight()));
    m_atMaximum.paint(painter, QRect(columns.left(), device.top(), columns.width(), device.height()));
    const QRect from = kept->pixels.rect();
    for (const auto &[top, bottom] : m_rows)
        kept->pixels.paint(painter, QRect(from.left(), top, from.width(), bottom - top + 1),
                           QPoint(columns.left() - from.left(), 0));
    return true;
}
