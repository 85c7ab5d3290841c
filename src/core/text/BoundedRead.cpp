/*
 * Reads a ByteSource to its end into one string. The size hint sizes the first buffer, and later
 * reads fill spare capacity or 1 MiB chunks, each capped at one byte past the limit.
 */
#include "BoundedRead.h"

#include "TextDecoding.h"

namespace TextDecoding {

std::string readBounded(ByteSource &source, std::size_t byteLimit)
{
    const std::size_t hint = source.sizeHint();
    if (hint > byteLimit)
        throw textTooLarge();

    std::string bytes;
    // The extra byte lets the read that finds the end go without a new chunk.
    bytes.reserve(hint + 1);
    constexpr std::size_t Chunk = std::size_t{1} << 20;
    for (;;) {
        const std::size_t have = bytes.size();
        const std::size_t room = bytes.capacity() - have;
        const std::size_t wanted = room > 0 ? room : Chunk;
        // One byte past the limit is enough to know the file is too large.
        const std::size_t left = byteLimit - have;
        const std::size_t want = left < wanted ? left + 1 : wanted;
        bytes.resize(have + want);
        const std::size_t got = source.read(bytes.data() + have, want);
        bytes.resize(have + got);
        if (got == 0)
            break;
        if (bytes.size() > byteLimit)
            throw textTooLarge();
    }
    return bytes;
}

} // namespace TextDecoding
