#pragma once

#include "TextDecoding.h"

#include <climits>
#include <cstddef>

// The system's ANSI code page, for text files that are not UTF-8: what the user's own
// programs write when they write "plain text". Any byte sequence decodes; a byte the code
// page does not define becomes what the system makes of it, never a failure.
class SystemAnsiCodePage : public TextDecoding::AnsiCodePage
{
public:
    // The system converts at most INT_MAX bytes a call.
    static constexpr std::size_t MostBytesPerCall = INT_MAX;

    // The code page the system uses now (GetACP).
    SystemAnsiCodePage();
    // Another code page, and a smaller portion a call, so that a test reaches the seams
    // between two calls without a text of gigabytes. Throws std::invalid_argument for a
    // code page the system does not have.
    explicit SystemAnsiCodePage(unsigned codePage, std::size_t bytesPerCall = MostBytesPerCall);

    unsigned codePage() const { return m_codePage; }

    std::u16string toUtf16(std::string_view bytes) const override;

private:
    std::size_t portionEnd(std::string_view bytes, std::size_t begin) const;

    unsigned m_codePage;
    std::size_t m_bytesPerCall;
    bool m_multiByte;
};
