#include "TrackBar.h"

#include "AccessibilityBus.h"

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

// A value shows on the screen only as the place of the thumb, and of the track either side
// of it, which ends under the thumb. So a new value repaints only the strip from where the
// thumb was painted to where it now is, and nothing when the thumb stays on the same pixels:
// the reading position moves once a word and once a separator, a fraction of a pixel on a
// long text, and a skinned slider (with the window's background behind it) is dear to paint.
void TrackBar::sliderChange(SliderChange change)
{
    if (change != SliderValueChange) {
        QSlider::sliderChange(change);
        return;
    }
    const QRect thumb = thumbRect();
    if (thumb == m_paintedThumb)
        return;
    const QRect moved = m_paintedThumb.isNull() ? rect() : thumb.united(m_paintedThumb);
    update(moved.left(), 0, moved.width(), height());
}

void TrackBar::paintEvent(QPaintEvent *event)
{
    m_paintedThumb = thumbRect();
    QSlider::paintEvent(event);
}

QRect TrackBar::thumbRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void TrackBar::showPositionTip(int position)
{
    if (!m_positionTip)
        return;
    QToolTip::showText(mapToGlobal(thumbRect().bottomLeft()), QString::number(position), this);
}
