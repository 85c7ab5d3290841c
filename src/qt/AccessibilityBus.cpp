#include "AccessibilityBus.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVirtualObject>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace {

// The bridge connects to the accessibility bus under this name and registers its objects at
// the paths the AT-SPI protocol gives them: the tree of accessible objects, and its cache.
const QLatin1StringView BridgeConnection("a11y");
const std::array<QLatin1StringView, 2> BridgePaths
    = {QLatin1StringView("/org/a11y/atspi/accessible"), QLatin1StringView("/org/a11y/atspi/cache")};

thread_local int callDepth = 0;
thread_local unsigned callsAnswered = 0;

} // namespace

// Qt's D-Bus connections share one thread, which reads what comes in from the buses and
// posts each call to the thread of the object it calls; when it has handled what came in, it
// waits for more, and says so just before (QAbstractEventDispatcher::aboutToBlock). A call it
// has posted is then in the window thread's queue.
class AccessibilityBus::BusThread
{
public:
    // The thread of the bus's connection, followed from the first time on; none where Qt does
    // not say which thread it is.
    static std::shared_ptr<BusThread> of(const QDBusConnection &bus)
    {
        static const std::shared_ptr<BusThread> followed = follow(bus);
        return followed;
    }

    std::uint64_t rounds() const
    {
        const std::lock_guard lock(m_mutex);
        return m_rounds;
    }

    // Returns true once the thread has handled what came in since round `seen`, which it
    // then advances; false at `time`.
    bool waitUntil(Bridge::Clock::time_point time, std::uint64_t &seen)
    {
        std::unique_lock lock(m_mutex);
        if (!m_roundDone.wait_until(lock, time, [&] { return m_rounds != seen; }))
            return false;
        seen = m_rounds;
        return true;
    }

private:
    static std::shared_ptr<BusThread> follow(const QDBusConnection &bus)
    {
        // The connection's interface to the bus is an object of that thread.
        const QDBusConnectionInterface *busInterface = bus.interface();
        QAbstractEventDispatcher *dispatcher
            = busInterface ? QAbstractEventDispatcher::instance(busInterface->thread()) : nullptr;
        if (dispatcher == nullptr || busInterface->thread() == QThread::currentThread())
            return nullptr;
        auto thread = std::make_shared<BusThread>();
        QObject::connect(
            dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [thread] { thread->roundDone(); },
            Qt::DirectConnection);
        return thread;
    }

    void roundDone()
    {
        {
            const std::lock_guard lock(m_mutex);
            ++m_rounds;
        }
        m_roundDone.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_roundDone;
    std::uint64_t m_rounds = 0;
};

AccessibilityBus::Bridge::Bridge()
{
    if (!QAccessible::isActive())
        return;
    const QDBusConnection bus(BridgeConnection);
    if (!bus.isConnected())
        return;
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        m_objects[i] = bus.objectRegisteredAt(BridgePaths[i]);
    if (found())
        m_busThread = BusThread::of(bus);
}

bool AccessibilityBus::Bridge::found() const
{
    return std::any_of(m_objects.begin(), m_objects.end(),
                       [](const QPointer<QObject> &object) { return !object.isNull(); });
}

bool AccessibilityBus::Bridge::answerCalls()
{
    const unsigned before = callsAnswered;
    for (const QPointer<QObject> &object : m_objects) {
        if (object)
            QCoreApplication::sendPostedEvents(object, QEvent::MetaCall);
    }
    return callsAnswered != before;
}

// A call that comes in after the calls were answered ends the round of the bus's thread
// that posted it, and so the sleep, whenever it came in.
void AccessibilityBus::Bridge::answerCallsUntil(Clock::time_point time, Clock::time_point lastAnswer)
{
    if (!m_busThread) {
        std::this_thread::sleep_until(time);
        return;
    }
    std::uint64_t seen = m_busThread->rounds();
    for (bool woken = true; woken; woken = m_busThread->waitUntil(time, seen)) {
        if (Clock::now() < lastAnswer)
            answerCalls();
    }
}

bool AccessibilityBus::inCall()
{
    return callDepth > 0;
}

// A D-Bus call to an object that answers calls itself, as the bridge's tree of accessible
// objects does, arrives as a meta-call event to it.
AccessibilityBus::CallScope::CallScope(const QObject *receiver, const QEvent *event)
    : m_call(event->type() == QEvent::MetaCall && qobject_cast<const QDBusVirtualObject *>(receiver) != nullptr)
{
    if (m_call) {
        ++callDepth;
        ++callsAnswered;
    }
}

AccessibilityBus::CallScope::~CallScope()
{
    if (m_call)
        --callDepth;
}
