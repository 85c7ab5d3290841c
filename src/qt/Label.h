#pragma once

#include "Controls.h"
#include "Strings.h"

#include <QLabel>

// The label on QLabel. A fitted caption is painted by the label itself, in its face at the
// fitted size; any other caption is painted by QLabel.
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
    void setFittedCaption(std::u16string_view caption, const FittedCaption &fitted) override;
    void repaintNow() override { repaint(); }

    TextRoom room() const override;
    int layoutCharacterHeight() const override;
    int textWidth(std::u16string_view text, int characterHeight) const override;
    int lineHeight(std::u16string_view text, int characterHeight) const override;

    // What the label paints: its caption's lines, one a line, and their face.
    QString shownText() const { return m_fittedLines.isEmpty() ? text() : m_fittedLines; }
    QFont shownFont() const { return m_fittedLines.isEmpty() ? font() : m_fittedFont; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect captionRect() const;
    QFontMetrics metricsAt(int characterHeight) const;

    QString m_fittedLines; // empty while the caption is not fitted
    QFont m_fittedFont;
};
