#pragma once

// What the suites that look at pictures share: the skin they look at, where a glyph inks,
// the contrast of colours and of a text against its ground in a picture of its window,
// samples of where the controls of a window or a dialog draw their texts, and what the
// style makes of a track bar's thumb.

#include "Contrast.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QColor>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QMenu>
#include <QRect>
#include <QSlider>
#include <QString>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <limits>

inline const QString SkinName = QStringLiteral("Smokey Quartz Kamri");

inline const QColor Navy(0x00, 0x00, 0x80);

inline Contrast::Rgb rgbOf(const QColor &colour)
{
    return {colour.red(), colour.green(), colour.blue()};
}

inline double luminance(const QColor &colour)
{
    return Contrast::luminance(rgbOf(colour));
}

inline double contrast(const QColor &a, const QColor &b)
{
    return Contrast::ratio(rgbOf(a), rgbOf(b));
}

// Where a glyph really draws: alpha of at least one half.
inline bool isInk(QRgb pixel)
{
    return qAlpha(pixel) >= 128;
}

inline QImage glyph(const QString &file)
{
    return QImage(QStringLiteral(":/glyphs/") + file).convertToFormat(QImage::Format_ARGB32);
}

inline int inkInRow(const QImage &image, int y)
{
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        count += isInk(image.pixel(x, y));
    return count;
}

inline int inkInColumn(const QImage &image, int x)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += isInk(image.pixel(x, y));
    return count;
}

inline QRect inkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The lowest contrast of colour against any pixel of the area.
inline double worstContrast(const QImage &image, const QRect &area, const QColor &colour)
{
    double worst = 21;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            worst = std::min(worst, contrast(colour, QColor::fromRgb(image.pixel(x, y))));
    }
    return worst;
}

// Where a control draws text, in a picture of its window.
struct TextSample
{
    QImage image;
    QList<QRect> areas;
};

// How a text stands out from its ground. The ground of each pixel row is the row's commonest
// colour, the text's colour the pixel that differs most from its row's ground (a fully inked
// stroke), and the ratio the lowest contrast of that colour against the ground of any row.
struct TextContrast
{
    double ratio = std::numeric_limits<double>::infinity();
    QColor text;
    QColor ground;
    int inkPixels = 0;
};

inline TextContrast measureArea(const QImage &image, const QRect &area)
{
    TextContrast result;
    QList<QColor> grounds;
    double strongest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QHash<QRgb, int> counts;
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
        const auto commonest = std::max_element(counts.constKeyValueBegin(), counts.constKeyValueEnd(),
                                                [](const auto &a, const auto &b) { return a.second < b.second; });
        const QColor ground = QColor::fromRgb(commonest->first);
        grounds.append(ground);
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = QColor::fromRgb(image.pixel(x, y));
            const double ratio = contrast(pixel, ground);
            result.inkPixels += ratio >= 1.5;
            if (ratio > strongest) {
                strongest = ratio;
                result.text = pixel;
            }
        }
    }
    for (const QColor &ground : grounds) {
        if (contrast(result.text, ground) < result.ratio) {
            result.ratio = contrast(result.text, ground);
            result.ground = ground;
        }
    }
    return result;
}

// The least readable of the sample's areas.
inline TextContrast measureText(const TextSample &sample)
{
    const QImage image = sample.image.convertToFormat(QImage::Format_RGB32);
    TextContrast worst;
    for (const QRect &area : sample.areas) {
        const TextContrast measured = measureArea(image, area & image.rect());
        if (measured.ratio <= worst.ratio)
            worst = measured;
    }
    return worst;
}

// Areas given in the widget's coordinates, in a picture of its whole window: a control that
// paints no ground of its own shows the window's.
inline TextSample sampleOf(QWidget *widget, const QList<QRect> &areas)
{
    QWidget *window = widget->window();
    const QPoint offset = widget->mapTo(window, QPoint(0, 0));
    TextSample sample{window->grab().toImage(), {}};
    for (const QRect &area : areas)
        sample.areas.append(area.translated(offset));
    return sample;
}

inline QRect inside(const QWidget *widget, int margin)
{
    return widget->rect().adjusted(margin, margin, -margin, -margin);
}

inline int iconWidth(const QAbstractItemView *view)
{
    if (view->iconSize().isValid())
        return view->iconSize().width();
    return view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
}

// The text part of each item: an item's icon is left out.
inline TextSample itemsSample(QAbstractItemView *view, const QModelIndexList &indexes)
{
    QList<QRect> areas;
    for (const QModelIndex &index : indexes) {
        QRect area = view->visualRect(index).adjusted(1, 1, -1, -1) & view->viewport()->rect();
        if (!index.data(Qt::DecorationRole).value<QIcon>().isNull())
            area.setLeft(area.left() + iconWidth(view) + 16);
        areas.append(area);
    }
    return sampleOf(view->viewport(), areas);
}

// The box's text field, right of the icon where there is one.
inline TextSample comboSample(QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.currentText = combo->currentText();
    option.currentIcon = combo->itemIcon(combo->currentIndex());
    option.iconSize = combo->iconSize();
    QRect area = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    if (!option.currentIcon.isNull())
        area.setLeft(area.left() + option.iconSize.width() + 4);
    return sampleOf(combo, {area.adjusted(1, 1, -1, -1)});
}

// Each section's label, left of the sort mark.
inline TextSample headerSample(QHeaderView *header)
{
    QList<QRect> areas;
    for (int section = 0; section < header->count(); ++section) {
        const QString label = header->model()->headerData(section, Qt::Horizontal).toString();
        const int width
            = std::min(header->fontMetrics().horizontalAdvance(label) + 8, header->sectionSize(section) - 4);
        areas.append(QRect(header->sectionViewportPosition(section) + 2, 3, width, header->viewport()->height() - 6));
    }
    return sampleOf(header->viewport(), areas);
}

// A button's caption, drawn without the button's icon so that only text stands on the ground.
inline TextSample buttonSample(QAbstractButton *button)
{
    button->setIcon(QIcon());
    return sampleOf(button, {inside(button, 4)});
}

// How a picture stands out: the contrast that at least a stroke's worth of its pixels reach
// against the ground of their row, taken at groundX beside the picture.
inline double pictureContrast(const QImage &image, const QRect &picture, int groundX)
{
    QList<double> ratios;
    for (int y = picture.top(); y <= picture.bottom(); ++y) {
        const QColor ground = QColor::fromRgb(image.pixel(groundX, y));
        for (int x = picture.left(); x <= picture.right(); ++x)
            ratios.append(contrast(QColor::fromRgb(image.pixel(x, y)), ground));
    }
    std::sort(ratios.begin(), ratios.end(), std::greater<>());
    return ratios.value(19, 1);
}

// The text of a menu's item, right of the column of check marks and icons.
inline TextSample menuItemSample(QMenu *menu, QAction *action)
{
    QRect area = menu->actionGeometry(action).adjusted(1, 1, -1, -1);
    area.setLeft(area.left() + menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu) + 8);
    return sampleOf(menu, {area});
}

// What the style makes of a track bar's thumb, asked the way QSlider asks it.
inline QStyleOptionSlider sliderOption(const QSlider &slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider.orientation();
    if (slider.orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.tickPosition = slider.tickPosition();
    option.tickInterval = slider.tickInterval();
    option.upsideDown = slider.invertedAppearance() != (option.direction == Qt::RightToLeft);
    option.direction = Qt::LeftToRight;
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    return option;
}

inline QRect handleRect(const QSlider &slider)
{
    const QStyleOptionSlider option = sliderOption(slider);
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
}

inline int styleThumbLength(const QSlider &slider)
{
    const QStyleOptionSlider option = sliderOption(slider);
    return slider.style()->pixelMetric(QStyle::PM_SliderLength, &option, &slider);
}
