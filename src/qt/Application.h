#pragma once

#include "ErrorReport.h"

#include <QApplication>

#include <utility>

// The application object and its error report (ErrorReport), shown in a QMessageBox; notify
// reports what an event's handler lets through.
class Application : public QApplication, public ErrorReport
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    static QString Title();
    static void setTitle(const QString &title);

    // The report of the running application.
    static ErrorReport &errorReport();

    void showError(std::u16string_view text, Button button) override;
    bool notify(QObject *receiver, QEvent *event) override;
};

// Wraps a handler so that whatever it throws goes to the error report and stops there.
// Qt's own code between a signal and its slot is not built to be unwound through.
template<typename Handler>
auto reported(Handler handler)
{
    return [handler](auto &&...args) {
        Application::errorReport().runReported([&] { handler(std::forward<decltype(args)>(args)...); });
    };
}
