#pragma once

#include "Controls.h"
#include "TrackBarPictures.h"

#include <QSlider>

#include <functional>
#include <optional>

// The track bar on QSlider. Where QSlider would move its minimum below a new maximum,
// setMax ignores the maximum. Changed() is the change notification, which a call of the
// accessibility bus defers until the call is over (AccessibilityBus::notifyWindow). A new
// position is repainted only when it moves the thumb, mostly from kept pictures
// (TrackBarPictures), and the track bar paints its parent's background behind itself.
class TrackBar : public QSlider, public TrackBarControl
{
    Q_OBJECT
    Q_PROPERTY(int thumbLength READ thumbLength WRITE setThumbLength)
    Q_PROPERTY(bool positionTip READ positionTip WRITE setPositionTip)

public:
    explicit TrackBar(QWidget *parent = nullptr);

    int Position() const override { return value(); }
    void setPosition(int position) override { setValue(position); }
    int Min() const override { return minimum(); }
    int Max() const override { return maximum(); }
    void setMax(int maximum) override;
    int Frequency() const override { return tickInterval(); }
    void setFrequency(int interval) override { setTickInterval(interval); }
    void setOnChange(std::function<void()> handler) override { m_onChange = std::move(handler); }

    int thumbLength() const { return m_thumbLength; }
    void setThumbLength(int length);

    // A tip under the thumb that shows the value while it is dragged.
    bool positionTip() const { return m_positionTip; }
    void setPositionTip(bool on) { m_positionTip = on; }

signals:
    void Changed();

protected:
    bool event(QEvent *event) override;
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showPositionTip(int position);
    // What QSlider paints: the track bar at its value, with its ticks.
    QStyleOptionSlider paintOption() const;
    QRect thumbRect(const QStyleOptionSlider &option) const;
    QRect styleThumbRect(const QStyleOptionSlider &option) const;
    void paintTrackBar(QPainter &painter, const QStyleOptionSlider &option, const QRegion &area) const;

    // Where the style puts the thumb at the least value, and how far it moves it up to the
    // greatest, in the look it was asked for; `proportional` where the style was found to place
    // it in between as QStyle::sliderPositionFromValue does.
    struct ThumbPlaces
    {
        QStyleOptionSlider look;
        QRect atMinimum;
        int span = 0;
        bool proportional = false;
    };
    ThumbPlaces thumbPlaces(const QStyleOptionSlider &option) const;
    mutable std::optional<ThumbPlaces> m_thumbPlaces;

    // Where the thumb stood at the last paint, which is what the screen shows.
    QRect m_paintedThumb;
    TrackBarPictures m_pictures;
    bool m_picturesWanted = false;

    std::function<void()> m_onChange;
    int m_thumbLength = 0;
    bool m_positionTip = false;
};
