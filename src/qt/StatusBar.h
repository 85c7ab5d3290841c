#pragma once

#include "Controls.h"
#include "Strings.h"

#include <QStatusBar>

class QLabel;

// The status bar on QStatusBar, its simple panel a label of its own: unlike a status
// message, the text is not cleared by hovering over other widgets. The
// panel shows the text on one line, its line breaks marked and, when it is too wide, its
// middle left out (ElidedText); then the tooltip shows it whole. The panel's accessible
// name is always the whole text.
class StatusBar : public QStatusBar, public StatusBarControl
{
    Q_OBJECT

public:
    explicit StatusBar(QWidget *parent = nullptr);

    std::u16string SimpleText() const override { return m_text; }
    void setSimpleText(std::u16string_view text) override;

    QString shownText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showText();

    std::u16string m_text;
    QLabel *m_panel;
};
