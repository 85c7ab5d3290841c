#pragma once

class TrackBar;

// The speed and the reading position, kept between runs.
namespace SettingsStore {

// Never fails: whatever cannot be read is left as it is.
void restore(TrackBar &speed, TrackBar &position);

// Throws Failure naming the value that could not be written.
void save(const TrackBar &speed, const TrackBar &position);

} // namespace SettingsStore
