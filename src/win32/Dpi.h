#pragma once

// Win32 only: the window's dots per inch, which Qt applies for itself.

#include <windows.h>

// Dots per inch, through the calls of Windows 10 where the system has them; 96 and the
// plain calls where it has not, so the program still starts there.
namespace Dpi {

// Asks for per-monitor awareness (version 2) when the manifest has not already.
void becomeAwarePerMonitor();

UINT ofWindow(HWND window);

// A length laid out at 96 dots per inch, at `dpi`.
inline int scaled(int pixels, UINT dpi)
{
    return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

// Grows a client rectangle to the window's outer rectangle.
void adjustWindowRect(RECT &rect, DWORD style, DWORD extendedStyle, UINT dpi);

} // namespace Dpi
