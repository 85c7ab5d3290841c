#pragma once

#include <stdexcept>
#include <string>

// A failure the user is told about: its message is the text of the error report, exactly.
// Thrown by whatever fails; the toolkit's error report is the one place that catches it.
class Failure : public std::runtime_error
{
public:
    explicit Failure(std::u16string message);

    const std::u16string &message() const { return m_message; }

private:
    std::u16string m_message;
};
