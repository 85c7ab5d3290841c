/*
 * Reaches the per-monitor DPI calls of user32 by name at run time, so the program still loads
 * where they are missing, and falls back to 96 dots per inch and plain AdjustWindowRectEx there.
 */
#include "Dpi.h"

namespace {

template<typename Function>
Function user32Function(const char *name)
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 == nullptr ? nullptr
                             : reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(user32, name)));
}

} // namespace

namespace Dpi {

void becomeAwarePerMonitor()
{
    using Function = BOOL(WINAPI *)(DPI_AWARENESS_CONTEXT);
    if (const auto setAwareness = user32Function<Function>("SetProcessDpiAwarenessContext"))
        setAwareness(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

UINT ofWindow(HWND window)
{
    using Function = UINT(WINAPI *)(HWND);
    // Looked up once, on the first call, and kept.
    static const auto dpiForWindow = user32Function<Function>("GetDpiForWindow");
    const UINT dpi = dpiForWindow != nullptr ? dpiForWindow(window) : 0;
    // A call that returns 0 is treated like a missing call and gives 96.
    return dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

void adjustWindowRect(RECT &rect, DWORD style, DWORD extendedStyle, UINT dpi)
{
    using Function = BOOL(WINAPI *)(RECT *, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = user32Function<Function>("AdjustWindowRectExForDpi");
    if (adjustForDpi == nullptr || !adjustForDpi(&rect, style, FALSE, extendedStyle, dpi))
        AdjustWindowRectEx(&rect, style, FALSE, extendedStyle);
}

} // namespace Dpi
