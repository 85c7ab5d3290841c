#pragma once

#include "Controls.h"
#include "QtStrings.h"

#include <QStatusBar>

class QLabel;

// A status bar with one simple panel that shows a single text until it is set again.
// Unlike a status message, the text is not cleared by hovering over other widgets.
class StatusBar : public QStatusBar, public StatusBarControl
{
    Q_OBJECT

public:
    explicit StatusBar(QWidget *parent = nullptr);

    std::u16string SimpleText() const override;
    void setSimpleText(std::u16string_view text) override;

private:
    QLabel *m_panel;
};
