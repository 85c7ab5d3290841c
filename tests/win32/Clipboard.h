#pragma once

// Win32 suites and benchmarks: a text put on the clipboard, as another program puts it there
// for the user to paste.

#include <windows.h>

#include <algorithm>
#include <string_view>

// False when the clipboard could not be had or the text not put on it.
inline bool putOnClipboard(HWND owner, std::u16string_view text)
{
    if (!OpenClipboard(owner))
        return false;
    EmptyClipboard();
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    auto *target = memory != nullptr ? static_cast<char16_t *>(GlobalLock(memory)) : nullptr;
    if (target != nullptr) {
        std::copy(text.begin(), text.end(), target);
        target[text.size()] = u'\0';
        GlobalUnlock(memory);
    }
    // The clipboard owns the memory once it has taken it.
    const bool put = target != nullptr && SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!put && memory != nullptr)
        GlobalFree(memory);
    CloseClipboard();
    return put;
}
