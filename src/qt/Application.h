#pragma once

#include "ErrorReport.h"

#include <QApplication>

#include <utility>

// The application object, and the program's one error report: every failure that leaves
// a handler ends up in a message box captioned with the application's title, after which
// the program goes on.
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
