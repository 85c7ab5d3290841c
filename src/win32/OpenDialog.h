#pragma once

#include "Controls.h"

#include <windows.h>

#include <commdlg.h>

// The open-file dialog on the system's (GetOpenFileNameW).
class OpenDialog : public FileChooser
{
public:
    // Entries and patterns, each ended by a null, the list by a second one.
    static constexpr wchar_t Filter[] = L"Pliki textowe (*.txt)\0*.txt\0Wszystkie pliki (*.*)\0*.*\0";
    static constexpr DWORD Flags
        = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER | OFN_ENABLESIZING;
    // Room for the longest path the system takes.
    static constexpr DWORD PathCapacity = 32768;

    void setOwner(HWND owner) { m_owner = owner; }

    std::optional<std::u16string> Execute() override;

private:
    HWND m_owner = nullptr;
};
