#pragma once

#include <QApplication>

#include <exception>

// The application object, and the program's one error report: every failure that leaves
// a handler ends up in a message box captioned with the application's title, after which
// the program goes on.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    static QString Title();
    static void setTitle(const QString &title);

    // The message as the report shows it: a full stop is added after a closing character
    // whose code is above that of the full stop.
    static QString reportText(const QString &message);

    // Shows the current exception. Call from inside a catch block.
    static void reportCurrentException();
    static void reportMessage(const QString &message);

    bool notify(QObject *receiver, QEvent *event) override;
};

// Wraps a handler so that whatever it throws goes to the error report and stops there.
// Qt's own code between a signal and its slot is not built to be unwound through.
template <typename Handler>
auto reported(Handler handler)
{
    return [handler](auto &&...args) {
        try {
            handler(std::forward<decltype(args)>(args)...);
        } catch (...) {
            Application::reportCurrentException();
        }
    };
}
