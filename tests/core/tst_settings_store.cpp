/*
 * Tests SettingsStore's restore and save against MemorySettingsKey, an in-memory key that logs
 * each call it receives as a string in `calls` and can be scripted to fail at opening, at reading
 * a named value or at writing one. Each table row scripts a fresh key, runs one operation, and
 * then compares the restored optionals or the thrown Failure's message, the logged call sequence,
 * and that the key ended closed. Restore reads Speed before Position and stops at its first
 * failure without throwing; save writes Speed before Position and throws a Failure naming the
 * value it could not set. A round trip and the failures' exact texts finish the suite.
 */
#include "CoreTest.h"
#include "Failure.h"
#include "MemorySettingsKey.h"
#include "SettingsKey.h"
#include "SettingsStore.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

using Calls = std::vector<std::u16string>;
using Read = MemorySettingsKey::ReadFailure;

namespace {

// The key is "Tavrik\Zorvane" directly under the user's root, created when it is missing.
const std::u16string Open = u"OpenKey Tavrik\\Zorvane canCreate";
// Every expected call log in both tables ends with this, including the rows where opening failed,
// so the key is closed on each path.
const std::u16string Close = u"CloseKey";
// The logged read strings name only the value, so a row's expected calls show both the order of
// the reads and where restore stopped.
const std::u16string ReadSpeed = u"ReadInteger Speed";
const std::u16string ReadPosition = u"ReadInteger Position";

} // namespace

TEST_SUITE("SettingsStore")
{
    TEST_CASE("restore reads Speed, then Position, and the first failure ends it silently")
    {
        // A row pairs a script that prepares the key with the expected restored values, where
        // nullopt means not restored, and the exact call log.
        struct Row
        {
            const char *name;
            std::function<void(MemorySettingsKey &)> script;
            std::optional<std::int32_t> speed;
            std::optional<std::int32_t> position;
            Calls calls;
        };
        const Row rows[] = {
            {"both values",
             [](MemorySettingsKey &key) {
                 key.values = {{u"Speed", 480}, {u"Position", 40}};
             },
             480,
             40,
             {Open, ReadSpeed, ReadPosition, Close}},
            {"values come as stored: the sliders clamp them",
             [](MemorySettingsKey &key) {
                 // Restore hands back out-of-range numbers unchanged; keeping them in range is
                 // left to whatever receives them.
                 key.values = {{u"Speed", 5000}, {u"Position", -7}};
             },
             5000,
             -7,
             {Open, ReadSpeed, ReadPosition, Close}},
            {"no key, and none can be created",
             [](MemorySettingsKey &key) {
                 key.values = {{u"Speed", 480}, {u"Position", 40}};
                 // Values are present but the open fails, so no read is logged and neither value
                 // comes back.
                 key.openFails = true;
             },
             std::nullopt,
             std::nullopt,
             {Open, Close}},
            {"an empty key", [](MemorySettingsKey &) {}, std::nullopt, std::nullopt, {Open, ReadSpeed, Close}},
            {"Position alone is not read without a Speed",
             [](MemorySettingsKey &key) {
                 // Only ReadSpeed is logged, so a missing Speed ends restore before Position is
                 // tried, and Position stays nullopt although it is stored.
                 key.values = {{u"Position", 40}};
             },
             std::nullopt,
             std::nullopt,
             {Open, ReadSpeed, Close}},
            {"Speed of the wrong type",
             [](MemorySettingsKey &key) {
                 key.values = {{u"Position", 40}};
                 // readFailures makes the named read fail with that reason; a wrong type ends
                 // restore just as a missing value does.
                 key.readFailures = {{u"Speed", Read::WrongType}};
             },
             std::nullopt,
             std::nullopt,
             {Open, ReadSpeed, Close}},
            {"Speed unread for want of memory",
             [](MemorySettingsKey &key) {
                 key.values = {{u"Speed", 480}, {u"Position", 40}};
                 // The failure applies even though Speed holds 480, so nothing is restored.
                 key.readFailures = {{u"Speed", Read::OutOfMemory}};
             },
             std::nullopt,
             std::nullopt,
             {Open, ReadSpeed, Close}},
            {"Position missing",
             [](MemorySettingsKey &key) {
                 // A failure at Position keeps the Speed already read: the result is 480 and
                 // nullopt.
                 key.values = {{u"Speed", 480}};
             },
             480,
             std::nullopt,
             {Open, ReadSpeed, ReadPosition, Close}},
            {"Position of the wrong type",
             [](MemorySettingsKey &key) {
                 key.values = {{u"Speed", 480}, {u"Position", 40}};
                 key.readFailures = {{u"Position", Read::WrongType}};
             },
             480,
             std::nullopt,
             {Open, ReadSpeed, ReadPosition, Close}},
            {"Position unread for want of memory",
             [](MemorySettingsKey &key) {
                 key.values = {{u"Speed", 480}, {u"Position", 40}};
                 key.readFailures = {{u"Position", Read::OutOfMemory}};
             },
             480,
             std::nullopt,
             {Open, ReadSpeed, ReadPosition, Close}},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                MemorySettingsKey key;
                row.script(key);
                const SettingsStore::Stored stored = SettingsStore::restore(key);

                CHECK(stored.speed == row.speed);
                CHECK(stored.position == row.position);
                CHECK(key.calls == row.calls);
                // The key must be closed again after success and after every kind of failure.
                CHECK_FALSE(key.isOpen());
            }
        }
    }

    TEST_CASE("save writes Speed, then Position, and the first failure leaves it")
    {
        // failure is the expected message, nullopt when nothing is thrown; speedAfter and
        // positionAfter are what the key holds afterwards.
        struct Row
        {
            const char *name;
            std::function<void(MemorySettingsKey &)> script;
            std::optional<std::u16string> failure;
            Calls calls;
            std::int32_t speedAfter;
            std::int32_t positionAfter;
        };
        const Calls bothWritten = {Open, u"WriteInteger Speed 700", u"WriteInteger Position 321", Close};
        // In the last row Speed has already been written when Position fails, so the key ends with
        // 700 and 1 while the call log equals a full save.
        const Row rows[] = {
            {"both written", [](MemorySettingsKey &) {}, std::nullopt, bothWritten, 700, 321},
            // The key's failure to open shows up at the first write.
            {"no key, and none can be created",
             [](MemorySettingsKey &key) { key.openFails = true; },
             u"Failed to set data for 'Speed'",
             {Open, u"WriteInteger Speed 700", Close},
             200,
             1},
            {"Speed cannot be written",
             [](MemorySettingsKey &key) { key.writeFailures = {u"Speed"}; },
             u"Failed to set data for 'Speed'",
             {Open, u"WriteInteger Speed 700", Close},
             200,
             1},
            {"only Position cannot be written", [](MemorySettingsKey &key) { key.writeFailures = {u"Position"}; },
             u"Failed to set data for 'Position'", bothWritten, 700, 1},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                MemorySettingsKey key;
                // The starting values 200 and 1 show which writes a failing save leaves undone.
                key.values = {{u"Speed", 200}, {u"Position", 1}};
                row.script(key);
                // messageThrown yields the message of a thrown Failure and nullopt when the call
                // returns normally.
                const auto failure = CoreTest::messageThrown<Failure>([&] { SettingsStore::save(key, 700, 321); });

                CHECK(failure == row.failure);
                CHECK(key.calls == row.calls);
                // The key is closed even when save leaves by throwing.
                CHECK_FALSE(key.isOpen());
                CHECK(key.values[u"Speed"] == row.speedAfter);
                CHECK(key.values[u"Position"] == row.positionAfter);
            }
        }
    }

    TEST_CASE("a saved pair comes back")
    {
        MemorySettingsKey key;
        // A Position of 5000 comes back as saved: the store itself clamps nothing.
        SettingsStore::save(key, 960, 5000);
        const SettingsStore::Stored stored = SettingsStore::restore(key);
        CHECK(stored.speed == 960);
        CHECK(stored.position == 5000);
    }

    TEST_CASE("the failures' texts")
    {
        // Each helper puts the value's name in single quotes after its fixed phrase.
        CHECK(setDataFailure(u"Speed").message() == u"Failed to set data for 'Speed'");
        CHECK(setDataFailure(u"Position").message() == u"Failed to set data for 'Position'");
        CHECK(getDataFailure(u"Speed").message() == u"Failed to get data for 'Speed'");
        CHECK(dataTypeFailure(u"Position").message() == u"Invalid data type for 'Position'");
    }
}
