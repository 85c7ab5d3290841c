/*
 * Loads a named style sheet from the :/styles resources and applies it to the whole application,
 * or reports a missing one in a message box when asked.
 */
#include "StyleManager.h"

#include "Application.h"

#include <QFile>
#include <QMessageBox>

QString TStyleManager::resourcePath(const QString &name)
{
    return QStringLiteral(":/styles/%1.qss").arg(name);
}

bool TStyleManager::TrySetStyle(const QString &name, bool showErrorDialog)
{
    QFile sheet(resourcePath(name));
    if (!sheet.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (showErrorDialog) {
            QMessageBox box(QMessageBox::Critical, Application::Title(),
                            QStringLiteral("Style '%1' not found").arg(name), QMessageBox::Close);
            box.setObjectName(QStringLiteral("styleError"));
            box.exec();
        }
        return false;
    }
    // Set on the application, the sheet replaces any earlier one for every widget.
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    return true;
}
