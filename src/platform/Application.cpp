/*
 * Turns any exception that escapes event delivery, or that reportCurrentException rethrows, into a
 * modal critical message box captioned with a process-wide title set through setTitle.
 */
#include "Application.h"

#include "Failure.h"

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

QString Application::reportText(const QString &message)
{
    // A closing character above '.' gets a full stop: "Done" becomes "Done.", while "Done." and
    // "Done!" stay as they are.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void Application::reportCurrentException()
{
    try {
        throw;
    } catch (const Failure &failure) {
        // Failure is caught before its base std::exception, so its own QString message is shown
        // rather than what().
        reportMessage(failure.message());
    } catch (const std::exception &exception) {
        reportMessage(QString::fromLocal8Bit(exception.what()));
    } catch (...) {
        reportMessage(QStringLiteral("Unknown failure"));
    }
}

void Application::reportMessage(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, Title(), reportText(message), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("errorReport"));
    box.exec();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        // Once reported, the event counts as unhandled and the event loop goes on.
        return false;
    }
}
