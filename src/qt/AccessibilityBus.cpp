#include "AccessibilityBus.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVirtualObject>

#include <algorithm>

namespace {

// The bridge connects to the accessibility bus under this name and registers its objects at
// the paths the AT-SPI protocol gives them: the tree of accessible objects, and its cache.
const QLatin1StringView BridgeConnection("a11y");
const std::array<QLatin1StringView, 2> BridgePaths
    = {QLatin1StringView("/org/a11y/atspi/accessible"), QLatin1StringView("/org/a11y/atspi/cache")};

thread_local int callDepth = 0;
thread_local unsigned callsAnswered = 0;

} // namespace

AccessibilityBus::Bridge::Bridge()
{
    if (!QAccessible::isActive())
        return;
    const QDBusConnection bus(BridgeConnection);
    if (!bus.isConnected())
        return;
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        m_objects[i] = bus.objectRegisteredAt(BridgePaths[i]);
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
