#include "TrackBar.h"

#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

namespace {

// Gives one track bar its thumb length on top of whatever style is in use. The length
// lives here, not on the widget: styles ask for it without saying which widget it is for.
class ThumbLengthStyle : public QProxyStyle
{
public:
    explicit ThumbLengthStyle(int length) : m_length(length) {}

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
    connect(this, &QSlider::valueChanged, this, &TrackBar::Changed);
    connect(this, &QSlider::sliderMoved, this, &TrackBar::showPositionTip);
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

void TrackBar::showPositionTip(int position)
{
    if (!m_positionTip)
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    QToolTip::showText(mapToGlobal(thumb.bottomLeft()), QString::number(position), this);
}
