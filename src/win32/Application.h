#pragma once

#include "ErrorReport.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

// The application object: its title, and its error report (ErrorReport), shown in the
// system's message box, modal to the main window once there is one.
class Application : public ErrorReport
{
public:
    // Stands in for the modal box, so that a test reads what the user would have read.
    using Box = std::function<void(std::u16string_view title, std::u16string_view text, Button button)>;

    static Application &instance();

    static std::u16string Title();
    static void setTitle(std::u16string_view title);

    // The report of the running application.
    static ErrorReport &errorReport() { return instance(); }

    // The window the boxes are modal to; none before the main window exists.
    void setMainWindow(HWND window) { m_mainWindow = window; }
    HWND mainWindow() const { return m_mainWindow; }

    // Replaces the modal box; an empty Box brings the real one back.
    void setBox(Box box) { m_box = std::move(box); }

    void showError(std::u16string_view text, Button button) override;

private:
    Application() = default;

    void showMessageBox(std::u16string_view text) const;
    void showCloseBox(std::u16string_view text) const;
    HWND owner() const;

    std::u16string m_title;
    HWND m_mainWindow = nullptr;
    Box m_box;
};

// Runs a handler so that whatever it throws goes to the error report and stops there: the
// system's code between a message and our handler cannot be unwound through.
template<typename Handler>
void reported(Handler &&handler) noexcept
{
    Application::errorReport().runReported(std::forward<Handler>(handler));
}
