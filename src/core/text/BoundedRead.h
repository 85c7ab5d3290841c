#pragma once

#include <cstddef>
#include <string>

namespace TextDecoding {

// A file opened for reading, as a toolkit reads it.
class ByteSource
{
public:
    // The size the system gives: a hint only, since files under /proc say 0 and a file may
    // grow while it is read.
    virtual std::size_t sizeHint() const = 0;
    // Reads at most `count` bytes into `buffer` and returns how many; 0 at the end. A read
    // that fails throws the toolkit's failure.
    virtual std::size_t read(char *buffer, std::size_t count) = 0;

protected:
    ~ByteSource() = default;
};

// Every byte of `source`. Throws textTooLarge() when there are more than `byteLimit`: unread
// when the size hint says so already, else as soon as one byte more has come.
std::string readBounded(ByteSource &source, std::size_t byteLimit);

} // namespace TextDecoding
