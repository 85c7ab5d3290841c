/*
 * Reads a named style sheet from the resources and sets it on the whole application; one that
 * fails to open leaves the current style and returns false.
 */
#include "StyleManager.h"

#include "Application.h"
#include "Strings.h"

#include <QFile>

QString TStyleManager::resourcePath(const QString &name)
{
    return QStringLiteral(":/styles/%1.qss").arg(name);
}

bool TStyleManager::TrySetStyle(const QString &name, bool showErrorDialog)
{
    QFile sheet(resourcePath(name));
    if (!sheet.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (showErrorDialog)
            Application::errorReport().reportMissingStyle(toU16View(name));
        return false;
    }
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    return true;
}
