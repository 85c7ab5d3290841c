#pragma once

// Win32 only: a control's messages routed through its wrapper first.

#include "Application.h"

#include <windows.h>

// Routes a control's messages through its wrapper first: `Owner::onMessage(window, message,
// wParam, lParam, result)` returns true when it handled the message and set `result`.
// Nothing a wrapper throws gets past the system's code: it goes to the error report.
//
// The wrapper and the control's own procedure are kept in the control's user data, which the
// system's controls leave to the program. The common controls' subclass helpers look theirs
// up in a window property for every message, and a window property is a trip to the
// window server under Wine: some hundreds a word, for the messages the track bars alone get.
namespace SubclassRoute {

struct Route
{
    WNDPROC control;
    void *owner;
};

inline Route *of(HWND window)
{
    return reinterpret_cast<Route *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

} // namespace SubclassRoute

template<typename Owner>
LRESULT CALLBACK subclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SubclassRoute::Route *route = SubclassRoute::of(window);
    if (message == WM_NCDESTROY) {
        const WNDPROC control = route->control;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete route;
        return CallWindowProcW(control, window, message, wParam, lParam);
    }
    LRESULT result = 0;
    bool handled = false;
    reported([&] { handled = static_cast<Owner *>(route->owner)->onMessage(window, message, wParam, lParam, result); });
    return handled ? result : CallWindowProcW(route->control, window, message, wParam, lParam);
}

// The route belongs to the control from here on, through its user data, and goes at its
// WM_NCDESTROY: the analyser loses it in the integer the system keeps.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
template<typename Owner>
void subclass(HWND window, Owner *owner)
{
    auto *route = new SubclassRoute::Route{nullptr, owner};
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(route));
    route->control = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclassProcedure<Owner>)));
}
// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)

// The control's own procedure, for a wrapper that adds to what it does with a message.
inline LRESULT callControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(SubclassRoute::of(window)->control, window, message, wParam, lParam);
}
