#include "Application.h"

#include "Strings.h"

#include <commctrl.h>

Application &Application::instance()
{
    static Application application;
    return application;
}

std::u16string Application::Title()
{
    return instance().m_title;
}

void Application::setTitle(std::u16string_view title)
{
    instance().m_title = title;
}

void Application::showError(std::u16string_view text, Button button)
{
    if (m_box) {
        m_box(m_title, text, button);
        return;
    }
    if (button == Button::Close)
        showCloseBox(text);
    else
        showMessageBox(text);
}

void Application::showMessageBox(std::u16string_view text) const
{
    const std::u16string message(text);
    MessageBoxW(owner(), wide(message), wide(m_title), MB_OK | MB_ICONERROR);
}

// A message box has no button that only closes it; a task dialog has. It comes with
// version 6 of the common controls, so it is looked up rather than linked, and a system
// without it gets the message box's OK.
void Application::showCloseBox(std::u16string_view text) const
{
    using TaskDialogIndirectFunction = HRESULT(WINAPI *)(const TASKDIALOGCONFIG *, int *, int *, BOOL *);
    const HMODULE controls = GetModuleHandleW(L"comctl32.dll");
    const auto taskDialog = controls == nullptr ? nullptr
                                                : reinterpret_cast<TaskDialogIndirectFunction>(reinterpret_cast<void *>(
                                                    GetProcAddress(controls, "TaskDialogIndirect")));
    const std::u16string message(text);
    if (taskDialog != nullptr) {
        TASKDIALOGCONFIG config{};
        config.cbSize = sizeof config;
        config.hwndParent = owner();
        config.dwCommonButtons = TDCBF_CLOSE_BUTTON;
        config.pszWindowTitle = wide(m_title);
        config.pszMainIcon = TD_ERROR_ICON;
        config.pszContent = wide(message);
        if (SUCCEEDED(taskDialog(&config, nullptr, nullptr, nullptr)))
            return;
    }
    showMessageBox(text);
}

HWND Application::owner() const
{
    return m_mainWindow != nullptr && IsWindow(m_mainWindow) ? m_mainWindow : nullptr;
}
