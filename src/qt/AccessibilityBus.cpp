#include "AccessibilityBus.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVirtualObject>

namespace {

// The bridge connects to the accessibility bus under this name and registers its objects at
// the paths the AT-SPI protocol gives them: the tree of accessible objects, and its cache.
const QLatin1StringView BridgeConnection("a11y");
const QLatin1StringView BridgePaths[]
    = {QLatin1StringView("/org/a11y/atspi/accessible"), QLatin1StringView("/org/a11y/atspi/cache")};

thread_local int callDepth = 0;
thread_local unsigned callsAnswered = 0;

} // namespace

bool AccessibilityBus::listening()
{
    return QAccessible::isActive();
}

bool AccessibilityBus::answerCalls()
{
    const QDBusConnection bus(BridgeConnection);
    if (!bus.isConnected())
        return false;
    const unsigned before = callsAnswered;
    for (const QLatin1StringView path : BridgePaths) {
        if (QObject *object = bus.objectRegisteredAt(path))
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
