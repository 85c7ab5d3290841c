#pragma once

// Qt only: a track bar's picture put together from kept pixels while only its thumb moves.

#include "DevicePixels.h"

#include <QStyleOptionSlider>

#include <functional>
#include <utility>
#include <vector>

// Everything the picture of a track bar depends on but its value.
bool sameLook(const QStyleOptionSlider &a, const QStyleOptionSlider &b);
// The option at another value.
QStyleOptionSlider atValue(const QStyleOptionSlider &option, int value);

// When its thumb moves, a track bar repaints the strip the thumb left and the one it came
// to; on a long text the reading position's thumb moves a pixel about every word. Drawn by a
// skin, such a strip costs nearly what the whole track bar costs. Yet every strip can be had
// from a few pictures kept once: left of the thumb the track bar looks as it does with the
// thumb at its maximum, right of it as at its minimum, and the thumb with what shows around
// it is one picture wherever it stands between the ends, moved by whole device pixels (at a
// fractional scale one such picture for each place a thumb can take within a device pixel).
// The kept pictures themselves show where that holds: rows that differ between them must be
// the same all along the track. Where it does not hold (a skin whose track changes along its
// length, a thumb near an end) the strip is painted anew.
class TrackBarPictures
{
public:
    // Paints the whole track bar as the option shows it, on its parent's background.
    using Paint = std::function<void(QPainter &, const QStyleOptionSlider &)>;
    // Where the track bar as the option shows it draws its thumb.
    using ThumbRect = std::function<QRect(const QStyleOptionSlider &)>;

    // Takes them in a paint of the whole track bar on the window, which the caller then paints
    // over; false where the track bar is not one they can stand for (upright, read from the
    // right, or its pictures not in 32-bit pixels).
    bool take(QPainter &painter, const QStyleOptionSlider &option, const Paint &paint, const ThumbRect &thumbRect);
    void clear();
    bool isNull() const { return m_atMaximum.isNull(); }

    // Whether they show the track bar as `option` shows it, at whatever value.
    bool fit(const QStyleOptionSlider &option) const;
    // Whether the last take found that they cannot show it so.
    bool declined(const QStyleOptionSlider &option) const;
    // The same, and where the painter paints.
    bool fit(const QPainter &painter, const QStyleOptionSlider &option) const;

    // Paints `area` (the track bar's coordinates) with the thumb at `thumb`; false, having
    // painted nothing, where they cannot show it.
    bool paint(QPainter &painter, const QRect &area, const QRect &thumb) const;

private:
    struct Thumb
    {
        double phase = 0; // where the thumb's left edge falls within a device pixel
        DevicePixels pixels;
    };

    void takeThumbs(QPainter &painter, const QStyleOptionSlider &option, const Paint &paint,
                    const ThumbRect &thumbRect);
    void findRows();
    void findSteadyColumns();
    const Thumb *thumbAt(const QPainter &painter, const QRect &columns) const;
    QRect columnsOf(const QPainter &painter, const QRect &thumb) const;

    QStyleOptionSlider m_look;
    bool m_declined = false;
    DevicePixels m_atMaximum;
    DevicePixels m_atMinimum;
    std::vector<Thumb> m_thumbs;
    std::vector<std::pair<int, int>> m_rows; // the device rows where the thumb or the track changes
    int m_steadyLeft = 0;                    // the device columns along which those rows do not
    int m_steadyRight = -1;
};
