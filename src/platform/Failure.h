#pragma once

#include <QString>

#include <stdexcept>

// A failure the user is told about: its message is the text of the error report.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};
