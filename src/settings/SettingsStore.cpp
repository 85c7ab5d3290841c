#include "SettingsStore.h"

#include "TRegistry.h"
#include "TrackBar.h"

namespace SettingsStore {

void restore(TrackBar &, TrackBar &)
{
}

void save(const TrackBar &, const TrackBar &)
{
}

} // namespace SettingsStore
