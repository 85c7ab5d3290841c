#include "MessagePump.h"

void MessagePump::processMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            m_quit = static_cast<int>(message.wParam);
        else
            dispatch(message);
    }
}

void MessagePump::playbackStarting()
{
    m_wait.playbackStarting();
    if (m_mainWindow != nullptr)
        RedrawWindow(m_mainWindow, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void MessagePump::playbackEnded()
{
    m_wait.playbackEnded();
    if (m_quit) {
        PostQuitMessage(*m_quit);
        m_quit.reset();
    }
}

int MessagePump::run()
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        dispatch(message);
    return static_cast<int>(message.wParam);
}

void MessagePump::dispatch(MSG &message) const
{
    if (movedFocus(message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

// Tab, in a control that does not take it as input, goes to the next tab stop (Shift+Tab to
// the one before); Ctrl+Tab does so from the text box too. The dialog manager would move the
// focus as well, but it also selects the whole text of the box it tabs into and turns Enter
// and Escape into commands.
bool MessagePump::movedFocus(const MSG &message) const
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || m_mainWindow == nullptr)
        return false;
    const bool inWindow = message.hwnd == m_mainWindow || IsChild(m_mainWindow, message.hwnd);
    if (!inWindow)
        return false;
    const HWND from = message.hwnd == m_mainWindow ? nullptr : message.hwnd;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    if (from != nullptr && !control && (SendMessageW(from, WM_GETDLGCODE, VK_TAB, 0) & DLGC_WANTTAB) != 0)
        return false;
    if (const HWND next = GetNextDlgTabItem(m_mainWindow, from, GetKeyState(VK_SHIFT) < 0))
        SetFocus(next);
    return true;
}
