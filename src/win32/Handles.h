#pragma once

// Win32 only: owners that release the system's handles on every path.

#include <windows.h>

#include <optional>
#include <utility>

// Owns one handle of the system and releases it on every path. `Release` is a function
// object that frees a non-null handle.
template<typename Handle, typename Release>
class Owned
{
public:
    Owned() = default;
    explicit Owned(Handle handle)
        : m_handle(handle)
    {
    }
    ~Owned() { reset(); }
    Owned(Owned &&other) noexcept
        : m_handle(std::exchange(other.m_handle, nullptr))
    {
    }
    Owned &operator=(Owned &&other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_handle, nullptr));
        return *this;
    }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;

    Handle get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    void reset(Handle handle = nullptr)
    {
        if (m_handle != nullptr)
            Release()(m_handle);
        m_handle = handle;
    }

private:
    Handle m_handle = nullptr;
};

struct CloseHandleRelease
{
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
struct RegCloseKeyRelease
{
    void operator()(HKEY key) const { RegCloseKey(key); }
};
struct LocalFreeRelease
{
    void operator()(HLOCAL memory) const { LocalFree(memory); }
};
struct DeleteObjectRelease
{
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};

using KernelHandle = Owned<HANDLE, CloseHandleRelease>;

// CreateFileW says INVALID_HANDLE_VALUE where most other calls say null.
inline KernelHandle ownFile(HANDLE file)
{
    return KernelHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}
using RegistryKey = Owned<HKEY, RegCloseKeyRelease>;
// What the system allocated for us with LocalAlloc (FormatMessageW's text).
using LocalMemory = Owned<HLOCAL, LocalFreeRelease>;
template<typename GdiObject>
using GdiHandle = Owned<GdiObject, DeleteObjectRelease>;

// A GDI object selected into a device context while it lives; the one it replaced comes back.
class Selected
{
public:
    Selected(HDC context, HGDIOBJ object)
        : m_context(context)
        , m_previous(SelectObject(context, object))
    {
    }
    ~Selected() { SelectObject(m_context, m_previous); }
    Selected(const Selected &) = delete;
    Selected &operator=(const Selected &) = delete;

private:
    HDC m_context;
    HGDIOBJ m_previous;
};

// A device context's whole state (objects, colours, modes, clipping, brush origin) as it
// stood when this was made, restored when it goes.
class SavedDC
{
public:
    explicit SavedDC(HDC context)
        : m_context(context)
        , m_saved(SaveDC(context))
    {
    }
    ~SavedDC() { RestoreDC(m_context, m_saved); }
    SavedDC(const SavedDC &) = delete;
    SavedDC &operator=(const SavedDC &) = delete;

private:
    HDC m_context;
    int m_saved;
};

// The device context of a window's client area, or of the screen for a null window
// (GetDC), released when this goes.
class WindowDC
{
public:
    explicit WindowDC(HWND window = nullptr)
        : m_window(window)
        , m_context(GetDC(window))
    {
    }
    ~WindowDC() { ReleaseDC(m_window, m_context); }
    WindowDC(const WindowDC &) = delete;
    WindowDC &operator=(const WindowDC &) = delete;

    HDC get() const { return m_context; }

private:
    HWND m_window;
    HDC m_context;
};

// A memory device context like `like` (the screen's for null), deleted when this goes.
class MemoryDC
{
public:
    explicit MemoryDC(HDC like = nullptr)
        : m_context(CreateCompatibleDC(like))
    {
    }
    ~MemoryDC() { DeleteDC(m_context); }
    MemoryDC(const MemoryDC &) = delete;
    MemoryDC &operator=(const MemoryDC &) = delete;

    HDC get() const { return m_context; }

private:
    HDC m_context;
};

// A bitmap kept selected in a memory device context of its own, to be drawn on or copied from
// at every paint: under Wine each selection of a bitmap into a context is a few trips to
// wineserver, and a word's paint would make two.
class KeptBitmap
{
public:
    void reset(GdiHandle<HBITMAP> bitmap)
    {
        m_selected.reset();
        m_bitmap = std::move(bitmap);
        if (m_bitmap)
            m_selected.emplace(m_context.get(), m_bitmap.get());
    }
    explicit operator bool() const { return static_cast<bool>(m_bitmap); }
    HDC context() const { return m_context.get(); }

private:
    GdiHandle<HBITMAP> m_bitmap;
    MemoryDC m_context;
    std::optional<Selected> m_selected; // goes first, and gives the context its own bitmap back
};
