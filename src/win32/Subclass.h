#pragma once

// Win32 only: a control's messages routed through its wrapper first.

#include "Application.h"

#include <windows.h>

#include <commctrl.h>

// Routes a control's messages through its wrapper first: `Owner::onMessage(window, message,
// wParam, lParam, result)` returns true when it handled the message and set `result`.
// Nothing a wrapper throws gets past the system's code: it goes to the error report.
template<typename Owner>
LRESULT CALLBACK subclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR owner)
{
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, &subclassProcedure<Owner>, 1);
    LRESULT result = 0;
    bool handled = false;
    reported([&] { handled = reinterpret_cast<Owner *>(owner)->onMessage(window, message, wParam, lParam, result); });
    return handled ? result : DefSubclassProc(window, message, wParam, lParam);
}

template<typename Owner>
void subclass(HWND window, Owner *owner)
{
    SetWindowSubclass(window, &subclassProcedure<Owner>, 1, reinterpret_cast<DWORD_PTR>(owner));
}
