#include "EventLoop.h"

#include <QCoreApplication>

#include <thread>

void EventLoop::sleepUntil(Clock::time_point time)
{
    std::this_thread::sleep_until(time);
}

void EventLoop::processMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
