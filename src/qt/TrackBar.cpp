#include "TrackBar.h"

#include "AccessibilityBus.h"

#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

namespace {

// Gives one track bar its thumb length on top of whatever style is in use. The length
// lives here, not on the widget: styles ask for it without saying which widget it is for.
class ThumbLengthStyle : public QProxyStyle
{
public:
    explicit ThumbLengthStyle(int length)
        : m_length(length)
    {
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_SliderLength)
            return m_length;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_length;
};

} // namespace

TrackBar::TrackBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    connect(this, &QSlider::valueChanged, this, [this] { AccessibilityBus::notifyWindow(this, &TrackBar::Changed); });
    connect(this, &QSlider::sliderMoved, this, &TrackBar::showPositionTip);
    connect(this, &TrackBar::Changed, this, [this] {
        if (m_onChange)
            m_onChange();
    });
}

void TrackBar::setMax(int maximum)
{
    if (maximum < minimum())
        return; // the text box may be empty: the range stays as it was
    setMaximum(maximum);
}

void TrackBar::setThumbLength(int length)
{
    m_thumbLength = length;
    auto proxy = new ThumbLengthStyle(length);
    proxy->setParent(this);
    setStyle(proxy);
}

// The style sheet takes a track bar for one that does not cover itself; this one paints its
// parent's background behind itself, so the window need not paint its own there first.
bool TrackBar::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::StyleChange || type == QEvent::PaletteChange || type == QEvent::ParentChange
        || type == QEvent::Polish || type == QEvent::FontChange) {
        m_pictures.clear();
        m_thumbPlaces.reset();
    }
    const bool handled = QSlider::event(event);
    if (type == QEvent::Polish || type == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

// A value shows on the screen only as the place of the thumb, and of the track either side
// of it, which ends under the thumb. So a new value repaints only the strip from where the
// thumb was painted to where it now is, a pixel wider either side (at a fractional scale its
// edges fall inside device pixels), and nothing when the thumb stays on the same pixels: the
// reading position moves once a word and once a separator, a fraction of a pixel on a long
// text. The first move after the track bar changed otherwise repaints it whole, keeping the
// pictures the next moves are painted from.
void TrackBar::sliderChange(SliderChange change)
{
    if (change != SliderValueChange) {
        QSlider::sliderChange(change);
        return;
    }
    const QStyleOptionSlider option = paintOption();
    const QRect thumb = thumbRect(option);
    if (thumb == m_paintedThumb)
        return;
    if (m_paintedThumb.isNull() || m_picturesWanted || (!m_pictures.fit(option) && !m_pictures.declined(option))) {
        m_picturesWanted = true;
        update();
        return;
    }
    const QRect moved = thumb.united(m_paintedThumb).adjusted(-1, 0, 1, 0);
    update(moved.left(), 0, moved.width(), height());
}

// Pictures are kept from the track bar's paints on the window, and only from whole ones; a
// paint elsewhere (a grab of the window) paints as it would without them.
void TrackBar::paintEvent(QPaintEvent *event)
{
    const QStyleOptionSlider option = paintOption();
    m_paintedThumb = thumbRect(option);
    QPainter painter(this);
    if (!paintsWhole(*event, *this)) {
        if (m_pictures.fit(painter, option)) {
            if (m_pictures.paint(painter, event->rect(), m_paintedThumb))
                return;
        } else if (!m_pictures.declined(option)) {
            m_picturesWanted = true;
        }
    } else if (m_picturesWanted && DevicePixels::canTake(painter)) {
        m_picturesWanted = false;
        m_pictures.take(
            painter, option,
            [this](QPainter &onto, const QStyleOptionSlider &at) { paintTrackBar(onto, at, QRegion(rect())); },
            [this](const QStyleOptionSlider &at) { return thumbRect(at); });
    }
    paintTrackBar(painter, option, event->region());
}

QStyleOptionSlider TrackBar::paintOption() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    return option;
}

// The reading position moves once a word and once a separator, and asking a skinned style
// where the thumb stands costs more than moving it; so the style is asked again only when the
// look changed, or where it does not place the thumb in proportion to the value.
QRect TrackBar::thumbRect(const QStyleOptionSlider &option) const
{
    if (!m_thumbPlaces || !sameLook(m_thumbPlaces->look, option))
        m_thumbPlaces = thumbPlaces(option);
    if (!m_thumbPlaces->proportional)
        return styleThumbRect(option);
    return m_thumbPlaces->atMinimum.translated(
        QStyle::sliderPositionFromValue(option.minimum, option.maximum, option.sliderPosition, m_thumbPlaces->span), 0);
}

QRect TrackBar::styleThumbRect(const QStyleOptionSlider &option) const
{
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

TrackBar::ThumbPlaces TrackBar::thumbPlaces(const QStyleOptionSlider &option) const
{
    ThumbPlaces places{option, styleThumbRect(atValue(option, option.minimum)), 0, false};
    if (option.orientation != Qt::Horizontal || option.upsideDown || option.maximum <= option.minimum)
        return places;
    places.span = styleThumbRect(atValue(option, option.maximum)).left() - places.atMinimum.left();
    const int range = option.maximum - option.minimum;
    places.proportional = places.span >= 0;
    for (const int value : {option.minimum + 1, option.minimum + range / 3, option.minimum + range / 2,
                            option.maximum - range / 3, option.maximum - 1}) {
        const QRect expected = places.atMinimum.translated(
            QStyle::sliderPositionFromValue(option.minimum, option.maximum, value, places.span), 0);
        places.proportional = places.proportional && styleThumbRect(atValue(option, value)) == expected;
    }
    return places;
}

void TrackBar::paintTrackBar(QPainter &painter, const QStyleOptionSlider &option, const QRegion &area) const
{
    paintParentBackground(painter, *this, area);
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void TrackBar::showPositionTip(int position)
{
    if (!m_positionTip)
        return;
    QToolTip::showText(mapToGlobal(thumbRect(paintOption()).bottomLeft()), QString::number(position), this);
}
