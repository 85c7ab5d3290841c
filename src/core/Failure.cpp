/*
 * Keeps the UTF-16 message and gives runtime_error its UTF-8 form.
 */
#include "Failure.h"

#include "Unicode.h"

Failure::Failure(std::u16string message)
    : std::runtime_error(toUtf8(message))
    , m_message(std::move(message))
{
}
