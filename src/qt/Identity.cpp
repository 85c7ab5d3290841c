/*
 * Sets Qt's application name, version, organization and desktop file, the program's own title used
 * in error reports, and a window icon.
 */
#include "Identity.h"

#include "Application.h"

#include <QIcon>

void applyIdentity()
{
    // The title is also the caption of every error report.
    Application::setTitle(QStringLiteral("Zorvane"));
    QApplication::setApplicationName(QStringLiteral("Zorvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zorvane"));
    QApplication::setApplicationVersion(QStringLiteral(ZORVANE_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Tavrik"));
    QApplication::setDesktopFileName(QStringLiteral(ZORVANE_APP_ID));
    QIcon icon;
    // Fixed-size images at 16 to 48 pixels serve those sizes; the SVG, added without a size,
    // serves the others.
    for (int size : {16, 24, 32, 48})
        icon.addFile(QStringLiteral(":/icons/zorvane-%1.png").arg(size), QSize(size, size));
    icon.addFile(QStringLiteral(":/icons/zorvane.svg"));
    QApplication::setWindowIcon(icon);
}
