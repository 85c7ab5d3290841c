#pragma once

#include "SettingsKey.h"

#include <cstdint>
#include <optional>

// The speed and the reading position, kept between runs under the key "Tavrik\Zorvane".
namespace SettingsStore {

// What a restore found. The first value that cannot be read ends it: a position is only
// read once a speed was.
struct Stored
{
    std::optional<std::int32_t> speed;
    std::optional<std::int32_t> position;
};

// Never fails; opens the key, creating it when it does not exist.
Stored restore(SettingsKey &key);

// Writes "Speed", then "Position". Throws the Failure of the first value that could not be
// written; when the key itself cannot be opened, that is "Speed".
void save(SettingsKey &key, std::int32_t speed, std::int32_t position);

} // namespace SettingsStore
