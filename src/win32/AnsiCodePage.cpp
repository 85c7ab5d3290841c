#include "AnsiCodePage.h"

#include "Strings.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <stdexcept>

SystemAnsiCodePage::SystemAnsiCodePage()
    : SystemAnsiCodePage(GetACP())
{
}

SystemAnsiCodePage::SystemAnsiCodePage(unsigned codePage, std::size_t bytesPerCall)
    : m_codePage(codePage)
    , m_bytesPerCall(std::clamp<std::size_t>(bytesPerCall, 4, MostBytesPerCall))
{
    CPINFO info{};
    if (!GetCPInfo(codePage, &info))
        throw std::invalid_argument("not a code page of this system");
    m_multiByte = info.MaxCharSize > 1;
}

// Where the portion that starts at `begin` ends, so that no character is cut in two.
std::size_t SystemAnsiCodePage::portionEnd(std::string_view bytes, std::size_t begin) const
{
    const std::size_t most = std::min(bytes.size() - begin, m_bytesPerCall);
    if (!m_multiByte || most == bytes.size() - begin)
        return begin + most;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t end = begin;
    if (m_codePage == CP_UTF8) {
        // Back over the continuation bytes of a sequence that does not fit.
        end = begin + most;
        for (int back = 0; back < 3 && end > begin + 1 && (byte(end) & 0xC0) == 0x80; ++back)
            --end;
    } else {
        // A trail byte of a double-byte code page can look like a lead byte, so the
        // characters are counted from the start of the portion.
        while (end < begin + most) {
            const std::size_t step = IsDBCSLeadByteEx(m_codePage, byte(end)) ? 2 : 1;
            if (end + step > begin + most)
                break;
            end += step;
        }
        if (end == begin)
            end = begin + most;
    }
    return end;
}

std::u16string SystemAnsiCodePage::toUtf16(std::string_view bytes) const
{
    std::u16string text;
    for (std::size_t begin = 0; begin < bytes.size();) {
        const std::size_t end = portionEnd(bytes, begin);
        const char *portion = bytes.data() + begin;
        const int size = static_cast<int>(end - begin);
        // No MB_ERR_INVALID_CHARS: a byte the code page lacks is replaced, not refused.
        const int units = MultiByteToWideChar(m_codePage, 0, portion, size, nullptr, 0);
        if (units <= 0)
            throw std::bad_alloc(); // the code page is known, so only the memory can fail
        const std::size_t have = text.size();
        text.resize(have + static_cast<std::size_t>(units));
        MultiByteToWideChar(m_codePage, 0, portion, size, wide(text) + have, units);
        begin = end;
    }
    return text;
}
