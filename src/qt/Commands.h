#pragma once

#include <QAction>
#include <QIcon>
#include <QList>
#include <QToolButton>

// Glyphs shared by the commands, addressed by index.
class ImageList : public QObject
{
    Q_OBJECT

public:
    ImageList(QSize glyphSize, QObject *parent = nullptr);

    void add(const QIcon &glyph) { m_glyphs.append(glyph); }
    QIcon glyph(int index) const { return m_glyphs.value(index); }
    QSize glyphSize() const { return m_glyphSize; }

private:
    QSize m_glyphSize;
    QList<QIcon> m_glyphs;
};

// A named action with a caption and a glyph; buttons bound to it show both and execute it.
class Command : public QAction
{
    Q_OBJECT

public:
    Command(const QString &name, const QString &caption, int imageIndex, QObject *parent);

    int imageIndex() const { return m_imageIndex; }

signals:
    void Execute();

private:
    int m_imageIndex;
};

// The window's commands and the glyphs they draw from.
class ActionList : public QObject
{
    Q_OBJECT

public:
    explicit ActionList(QObject *parent = nullptr);

    void setImages(ImageList *images) { m_images = images; }

    Command *add(const QString &name, const QString &caption, int imageIndex);
    QList<Command *> commands() const { return m_commands; }

private:
    ImageList *m_images = nullptr;
    QList<Command *> m_commands;
};

// A flat button that shows its command's caption and glyph, executes it when clicked and
// never takes the keyboard focus.
class SpeedButton : public QToolButton
{
    Q_OBJECT

public:
    explicit SpeedButton(QWidget *parent = nullptr);

    void setCommand(Command *command, QSize glyphSize);
};
