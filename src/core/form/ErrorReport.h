#pragma once

#include <string>
#include <string_view>

// The program's one error report: every failure that leaves a handler ends up in a modal
// box captioned with the application's title, with the error icon, after which the
// program goes on. Each toolkit shows the box.
class ErrorReport
{
public:
    enum class Button { Ok, Close };

    virtual void showError(std::u16string_view text, Button button) = 0;

    // Shows the failure being handled. Call from inside a catch block.
    void reportCurrentException();
    // Shows a failure's message, with the full stop of reportText.
    void reportMessage(std::u16string_view message);
    // "Style '<name>' not found", with a Close button.
    void reportMissingStyle(std::u16string_view name);

    // Runs a handler so that whatever it lets through is shown here and stops here: the code
    // between an event and its handler (the system's, Qt's) cannot be unwound through, and
    // the loop goes on.
    template<typename Handler>
    void runReported(Handler &&handler) noexcept
    {
        try {
            handler();
        } catch (...) {
            reportEscaped();
        }
    }

protected:
    ~ErrorReport() = default;

private:
    void reportEscaped() noexcept;
};

// The message as the report shows it: a full stop is added after a closing character whose
// code is above that of the full stop.
std::u16string reportText(std::u16string_view message);
