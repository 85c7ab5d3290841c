#pragma once

#include <QtGlobal>

class TrackBar;

// The speed and the reading position, kept between runs under the key "Tavrik\Zorvane".
namespace SettingsStore {

// Never fails: the first value that cannot be read ends the restore, and the sliders
// keep what they had until then.
void restore(TrackBar &speed, TrackBar &position);

// Writes "Speed", then "Position". Throws Failure naming the value that could not be written.
void save(const TrackBar &speed, const TrackBar &position);
void save(qint32 speed, qint32 position);

} // namespace SettingsStore
