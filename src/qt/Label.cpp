#include "Label.h"

#include <QPainter>
#include <QStyleOption>

// The speed label is set after every word, to what it already reads.
void Label::setCaption(std::u16string_view caption)
{
    if (m_fittedLines.isEmpty() && toU16View(text()) == caption)
        return;
    if (!m_fittedLines.isEmpty()) {
        m_fittedLines.clear();
        update();
    }
    setText(toQString(caption));
}

void Label::setFittedCaption(std::u16string_view caption, const FittedCaption &fitted)
{
    QStringList lines;
    for (const std::u16string &line : fitted.lines)
        lines << toQString(line);
    m_fittedLines = lines.join(QLatin1Char('\n'));
    m_fittedFont = font();
    m_fittedFont.setPixelSize(fitted.characterHeight);
    setText(toQString(caption));
    update();
}

// Inside the frame and the margin, where QLabel puts its text.
QRect Label::captionRect() const
{
    return contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
}

TextRoom Label::room() const
{
    const QRect rect = captionRect();
    return {rect.width(), rect.height()};
}

int Label::layoutCharacterHeight() const
{
    return font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
}

QFontMetrics Label::metricsAt(int characterHeight) const
{
    if (characterHeight == font().pixelSize())
        return fontMetrics();
    QFont face = font();
    face.setPixelSize(characterHeight);
    return QFontMetrics(face, this);
}

int Label::textWidth(std::u16string_view text, int characterHeight) const
{
    return metricsAt(characterHeight).horizontalAdvance(toQString(text));
}

// A line as Qt lays it out: as high as the tallest of the faces it falls back on for
// characters the label's own face lacks.
int Label::lineHeight(std::u16string_view text, int characterHeight) const
{
    return metricsAt(characterHeight).boundingRect(QRect(), Qt::TextSingleLine, toQString(text)).height();
}

// As QLabel paints a plain text, in the fitted face, each line centred.
void Label::paintEvent(QPaintEvent *event)
{
    if (m_fittedLines.isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(m_fittedFont);
    QStyleOption option;
    option.initFrom(this);
    const Qt::LayoutDirection direction = m_fittedLines.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags = int(QStyle::visualAlignment(direction, alignment()))
        | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    style()->drawItemText(&painter, captionRect(), flags, option.palette, isEnabled(), m_fittedLines, foregroundRole());
}
