/*
 * Runs the application object: one title shared by the static calls, the error report shown in a
 * modal message box, and each event delivery wrapped so that a D-Bus call is marked while it runs
 * and anything a handler throws is reported instead of unwinding through Qt.
 */
#include "Application.h"

#include "AccessibilityBus.h"
#include "Strings.h"

#include <QMessageBox>

namespace {
QString applicationTitle;
}

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Without this, an application style sheet stops a window's font from reaching its
    // controls, and every control falls back to the system font.
    setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
}

QString Application::Title()
{
    return applicationTitle;
}

void Application::setTitle(const QString &title)
{
    applicationTitle = title;
}

ErrorReport &Application::errorReport()
{
    // Holds only while the running instance is an Application, since the cast is not checked.
    return *static_cast<Application *>(QCoreApplication::instance());
}

void Application::showError(std::u16string_view text, Button button)
{
    const bool close = button == Button::Close;
    QMessageBox box(QMessageBox::Critical, Title(), toQString(text), close ? QMessageBox::Close : QMessageBox::Ok);
    box.setObjectName(close ? QStringLiteral("styleError") : QStringLiteral("errorReport"));
    box.exec();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Built before delivery so inCall is true inside the handler, and undone after it returns or
    // throws.
    const AccessibilityBus::CallScope call(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}
