#pragma once

#include "Failure.h"
#include "TextCapacity.h"

#include <cstddef>
#include <string>
#include <string_view>

// A text file's bytes to the text the text box holds: UTF-16 code units with every line
// break written as CR LF. The marks EF BB BF, FF FE and FE FF pick UTF-8, UTF-16 LE and
// UTF-16 BE and are dropped; without one, strictly valid UTF-8 is read as UTF-8 and
// anything else in the system's ANSI code page.
namespace TextDecoding {

// The system's 8-bit code page, which each toolkit supplies.
class AnsiCodePage
{
public:
    virtual ~AnsiCodePage() = default;
    virtual std::u16string toUtf16(std::string_view bytes) const = 0;
};

// windows-1252, the ANSI code page of Western systems: where there is no system to ask.
class Windows1252 : public AnsiCodePage
{
public:
    std::u16string toUtf16(std::string_view bytes) const override;
};

// Throws Failure "Text exceeds memo capacity" when the text has more code units, more
// lines or a longer line than `capacity` allows, or a layout that costs more.
std::u16string decodeText(std::string_view bytes, const TextCapacity &capacity, const AnsiCodePage &ansi);

// The most bytes a file can have and still hold a text of at most `capacity` code units.
std::size_t byteLimit(std::size_t capacity);

Failure textTooLarge();

// "Cannot open file "<full path>". <reason>"
Failure cannotOpenFile(std::u16string_view fullPath, std::u16string_view reason);

} // namespace TextDecoding
