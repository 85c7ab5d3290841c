#include "SettingsStore.h"

#include <exception>

namespace SettingsStore {

namespace {

constexpr std::u16string_view Key = u"Tavrik\\Zorvane";

// The key is open for one call only, whatever happens.
class OpenedKey
{
public:
    OpenedKey(SettingsKey &key)
        : m_key(key)
    {
    }
    ~OpenedKey() { m_key.CloseKey(); }
    OpenedKey(const OpenedKey &) = delete;
    OpenedKey &operator=(const OpenedKey &) = delete;

    bool open() { return m_key.OpenKey(Key, true); }
    SettingsKey *operator->() { return &m_key; }

private:
    SettingsKey &m_key;
};

} // namespace

Stored restore(SettingsKey &key)
{
    Stored stored;
    OpenedKey opened(key);
    try {
        if (!opened.open())
            return stored;
        stored.speed = opened->ReadInteger(u"Speed");
        stored.position = opened->ReadInteger(u"Position");
    } catch (const std::exception &) {
        // A missing or damaged value is no reason to keep the program from starting.
    }
    return stored;
}

void save(SettingsKey &key, std::int32_t speed, std::int32_t position)
{
    OpenedKey opened(key);
    opened.open(); // when the key cannot be created, the first write says so
    opened->WriteInteger(u"Speed", speed);
    opened->WriteInteger(u"Position", position);
}

} // namespace SettingsStore

namespace {

Failure namedFailure(std::u16string_view text, std::u16string_view name)
{
    std::u16string message(text);
    message += name;
    message += u'\'';
    return Failure(std::move(message));
}

} // namespace

Failure setDataFailure(std::u16string_view name)
{
    return namedFailure(u"Failed to set data for '", name);
}

Failure getDataFailure(std::u16string_view name)
{
    return namedFailure(u"Failed to get data for '", name);
}

Failure dataTypeFailure(std::u16string_view name)
{
    return namedFailure(u"Invalid data type for '", name);
}
