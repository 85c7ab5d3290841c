#pragma once

// The settings key in memory, for every suite and benchmark that gives the window or the
// store a key of its own: it keeps its values, logs every call, and fails where it is told to.

#include "SettingsKey.h"

#include <cstdint>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

class MemorySettingsKey final : public SettingsKey
{
public:
    enum class ReadFailure {
        Missing,    // "Failed to get data for '<name>'"
        WrongType,  // "Invalid data type for '<name>'"
        OutOfMemory // not a Failure, and not the key's own
    };

    bool OpenKey(std::u16string_view key, bool canCreate) override
    {
        calls.push_back(u"OpenKey " + std::u16string(key) + (canCreate ? u" canCreate" : u""));
        if (openFails)
            return false;
        m_open = true;
        return true;
    }

    void CloseKey() override
    {
        calls.push_back(u"CloseKey");
        m_open = false;
    }

    std::int32_t ReadInteger(std::u16string_view name) override
    {
        calls.push_back(u"ReadInteger " + std::u16string(name));
        if (!m_open)
            throw getDataFailure(name);
        if (const auto failure = readFailures.find(std::u16string(name)); failure != readFailures.end()) {
            switch (failure->second) {
            case ReadFailure::Missing:
                throw getDataFailure(name);
            case ReadFailure::WrongType:
                throw dataTypeFailure(name);
            case ReadFailure::OutOfMemory:
                throw std::bad_alloc();
            }
        }
        const auto value = values.find(std::u16string(name));
        if (value == values.end())
            throw getDataFailure(name);
        return value->second;
    }

    void WriteInteger(std::u16string_view name, std::int32_t value) override
    {
        const std::string digits = std::to_string(value);
        calls.push_back(u"WriteInteger " + std::u16string(name) + u" " + std::u16string(digits.begin(), digits.end()));
        if (!m_open || writeFailures.count(std::u16string(name)))
            throw setDataFailure(name);
        values[std::u16string(name)] = value;
    }

    bool isOpen() const { return m_open; }

    int callsOf(std::u16string_view prefix) const
    {
        int count = 0;
        for (const std::u16string &call : calls)
            count += call.starts_with(prefix);
        return count;
    }

    std::map<std::u16string, std::int32_t> values;
    bool openFails = false;
    std::map<std::u16string, ReadFailure> readFailures;
    std::set<std::u16string> writeFailures;
    std::vector<std::u16string> calls;

private:
    bool m_open = false;
};
