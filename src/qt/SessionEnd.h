#pragma once

// Qt only: the end of the program on a signal or with the desktop session.

#include <QObject>

#include <signal.h>

class QSocketNotifier;
class TForm8;

// The ends that come from outside the window: SIGTERM, SIGHUP and SIGINT, and the end of the
// session. Each is the window's end request (MainForm::endRequested): the settings are saved
// once and the window closes, after the word on display when a playback runs; then every
// event loop ends, a modal box's too, and the program with them.
//
// A signal only writes a byte to a pipe; the pipe is read in the event loop, so while a word
// is on display the request waits for the pump that follows it. The session manager asks
// first for the program's data, which saves the settings (MainForm::commitSettings), then
// tells the program to quit.
//
// One at a time in a process: it owns the three signals while it lives.
class SessionEnd : public QObject
{
    Q_OBJECT

public:
    explicit SessionEnd(TForm8 &form);
    ~SessionEnd() override;
    SessionEnd(const SessionEnd &) = delete;
    SessionEnd &operator=(const SessionEnd &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeSignals();
    void end();

    TForm8 &m_form;
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous[3] = {};
    bool m_handled[3] = {};
};
