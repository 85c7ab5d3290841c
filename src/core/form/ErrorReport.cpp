/*
 * Turns whatever a handler throws into one message for showError, and keeps a failure of that
 * reporting from leaving a noexcept caller.
 */
#include "ErrorReport.h"

#include "Failure.h"
#include "Unicode.h"

#include <exception>

void ErrorReport::reportCurrentException()
{
    try {
        // Rethrowing the exception in flight lets the catches sort it by type, a Failure first for
        // its own message.
        throw;
    } catch (const Failure &failure) {
        reportMessage(failure.message());
    } catch (const std::exception &exception) {
        reportMessage(fromUtf8(exception.what()));
    } catch (...) {
        reportMessage(u"Unknown failure");
    }
}

void ErrorReport::reportEscaped() noexcept
{
    try {
        reportCurrentException();
    } catch (...) {
        // Nothing is left to tell the user with; the loop must still go on.
    }
}

void ErrorReport::reportMessage(std::u16string_view message)
{
    showError(reportText(message), Button::Ok);
}

void ErrorReport::reportMissingStyle(std::u16string_view name)
{
    std::u16string text = u"Style '";
    text += name;
    text += u"' not found";
    showError(text, Button::Close);
}

std::u16string reportText(std::u16string_view message)
{
    std::u16string text(message);
    // "Done" becomes "Done."; "Done!" and "Done)" stay as they are, their last code being below
    // the full stop's.
    if (!text.empty() && text.back() > u'.')
        text += u'.';
    return text;
}
