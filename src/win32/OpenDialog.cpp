/*
 * Shows the system's open-file dialog and returns the chosen path, or nothing when it is
 * cancelled; a scoped keeper saves the working folder before the dialog and restores it whichever
 * way Execute returns.
 */
#include "OpenDialog.h"

#include "Strings.h"

#include <vector>

namespace {

// GetOpenFileNameW may leave the working folder where the user browsed to, OFN_NOCHANGEDIR
// or not; the keeper puts it back as it was.
class CurrentDirectoryKeeper
{
public:
    CurrentDirectoryKeeper()
        : m_directory(GetCurrentDirectoryW(0, nullptr), L'\0')
    {
        const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(m_directory.size()), m_directory.data());
        // A length below the buffer's size means the copy succeeded, so the NUL is kept for
        // SetCurrentDirectoryW; e.g. "C:\a" gives 5, then 4, kept as 5. Otherwise the buffer stays
        // empty and nothing is restored.
        m_directory.resize(length < m_directory.size() ? length + 1 : 0);
    }
    ~CurrentDirectoryKeeper()
    {
        if (!m_directory.empty())
            SetCurrentDirectoryW(m_directory.data());
    }
    CurrentDirectoryKeeper(const CurrentDirectoryKeeper &) = delete;
    CurrentDirectoryKeeper &operator=(const CurrentDirectoryKeeper &) = delete;

private:
    std::vector<wchar_t> m_directory;
};

} // namespace

std::optional<std::u16string> OpenDialog::Execute()
{
    std::vector<wchar_t> path(PathCapacity, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_owner;
    dialog.lpstrFilter = Filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = PathCapacity;
    dialog.lpstrDefExt = L"txt";
    dialog.Flags = Flags;

    const CurrentDirectoryKeeper directory;
    if (!GetOpenFileNameW(&dialog))
        return std::nullopt;
    // wcsnlen stops at the buffer's end if the dialog left no NUL.
    return fromWide(path.data(), wcsnlen(path.data(), path.size()));
}
