#include "SettingsStore.h"

#include "TRegistry.h"
#include "SpeedValues.h"
#include "TrackBar.h"

#include <exception>

namespace SettingsStore {

static const QString Key = QStringLiteral("Tavrik\\Zorvane");

// The text box is still empty, so the slider's range is its layout range. A stored position
// beyond it widens the range rather than being clamped: the next text long enough goes on
// from there, and a close before any text is loaded writes the position back unchanged.
static void restorePosition(TrackBar &position, qint32 stored)
{
    if (stored > position.maximum()) {
        position.setMaximumPosition(stored);
        position.setTickInterval(SpeedValues::positionTickInterval(stored));
    }
    position.setPosition(stored);
}

void restore(TrackBar &speed, TrackBar &position)
{
    TRegistry registry;
    try {
        if (!registry.OpenKey(Key, true))
            return;
        speed.setPosition(registry.ReadInteger(QStringLiteral("Speed")));
        restorePosition(position, registry.ReadInteger(QStringLiteral("Position")));
    } catch (const std::exception &) {
        // A missing or damaged value is no reason to keep the program from starting.
    }
}

void save(const TrackBar &speed, const TrackBar &position)
{
    save(speed.Position(), position.Position());
}

void save(qint32 speed, qint32 position)
{
    TRegistry registry;
    registry.OpenKey(Key, true); // when the key cannot be created, the first write says so
    registry.WriteInteger(QStringLiteral("Speed"), speed);
    registry.WriteInteger(QStringLiteral("Position"), position);
}

} // namespace SettingsStore
