#pragma once

#include <QStatusBar>

class QLabel;

// A status bar with one simple panel that shows a single text until it is set again.
// Unlike a status message, the text is not cleared by hovering over other widgets.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit StatusBar(QWidget *parent = nullptr);

    QString SimpleText() const;
    void setSimpleText(const QString &text);

private:
    QLabel *m_panel;
};
