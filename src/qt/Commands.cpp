/*
 * Builds the window's commands: an ActionList creates each Command as its own child, gives it its
 * glyph when an image list is set, and keeps it in order, and a SpeedButton shows one as its
 * default action.
 */
#include "Commands.h"

#include "AccessibilityBus.h"

ImageList::ImageList(QSize glyphSize, QObject *parent)
    : QObject(parent)
    , m_glyphSize(glyphSize)
{
}

Command::Command(const QString &name, const QString &caption, int imageIndex, QObject *parent)
    : QAction(caption, parent)
    , m_imageIndex(imageIndex)
{
    setObjectName(name);
    // Going through notifyWindow means a trigger during a D-Bus call emits Execute only once the
    // call is over.
    connect(this, &QAction::triggered, this, [this] { AccessibilityBus::notifyWindow(this, &Command::Execute); });
}

ActionList::ActionList(QObject *parent)
    : QObject(parent)
{
}

Command *ActionList::add(const QString &name, const QString &caption, int imageIndex)
{
    auto command = new Command(name, caption, imageIndex, this);
    // Commands added before setImages keep no icon, and an index outside the list gives an empty
    // QIcon.
    if (m_images)
        command->setIcon(m_images->glyph(imageIndex));
    m_commands.append(command);
    return command;
}

SpeedButton::SpeedButton(QWidget *parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
}

void SpeedButton::setCommand(Command *command, QSize glyphSize)
{
    setIconSize(glyphSize);
    setDefaultAction(command);
    setToolTip(QString()); // commands carry no hint
}
