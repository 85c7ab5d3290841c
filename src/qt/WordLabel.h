#pragma once

#include "DevicePixels.h"
#include "Label.h"

// A label whose caption changes several times a second. What lies behind the caption (its
// parent's background and its own skinned box, a gradient with rounded corners) is the same
// for every caption, so it is painted once, kept, and only the caption is drawn anew. The
// label must stand on its parent's background alone, with no sibling beneath it.
class WordLabel : public Label
{
    Q_OBJECT

public:
    explicit WordLabel(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintBackground(QPainter &painter, const QRegion &area) const;

    KeptBackground m_background;
    qint64 m_parentPalette = 0;
};
