#pragma once

#include "Controls.h"
#include "QtStrings.h"

#include <QLabel>

// A label whose caption the handlers set, and which paints at once when asked.
class Label : public QLabel, public LabelControl
{
    Q_OBJECT

public:
    explicit Label(QWidget *parent = nullptr)
        : QLabel(parent)
    {
    }

    std::u16string Caption() const override { return text().toStdU16String(); }
    void setCaption(std::u16string_view caption) override;
    void repaintNow() override { repaint(); }
};
