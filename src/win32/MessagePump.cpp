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
    if (m_dialog != nullptr && IsDialogMessageW(m_dialog, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}
