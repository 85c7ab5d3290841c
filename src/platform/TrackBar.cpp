#include "TrackBar.h"

#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

namespace {

// Gives each track bar the thumb length it asks for, on top of whatever style is in use.
class ThumbLengthStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_SliderLength) {
            if (auto trackBar = qobject_cast<const TrackBar *>(widget); trackBar && trackBar->thumbLength() > 0)
                return trackBar->thumbLength();
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

TrackBar::TrackBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    connect(this, &QSlider::valueChanged, this, &TrackBar::Changed);
    connect(this, &QSlider::sliderMoved, this, &TrackBar::showPositionTip);
}

void TrackBar::setMaximumPosition(int maximum)
{
    if (maximum < minimum())
        return; // the text box may be empty: the range stays as it was
    setMaximum(maximum);
}

void TrackBar::setThumbLength(int length)
{
    m_thumbLength = length;
    auto proxy = new ThumbLengthStyle;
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
