// The resources packed into the executable: the icon, the glyphs, the manifest, the version
// record and the skin.
#include "CoreTest.h"
#include "Handles.h"
#include "Strings.h"
#include "resource.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Where one of this executable's resources lies in memory and how many bytes it has; both stay
// null and zero when the resource is missing.
struct Resource
{
    const BYTE *data = nullptr;
    DWORD size = 0;
};

// Looks the resource up in the executable's own module (the null module handle) and returns a
// pointer into the loaded image, so the bytes need no freeing and last as long as the module; a
// missing name or type gives the empty Resource.
Resource resource(const wchar_t *name, const wchar_t *type)
{
    const HRSRC found = FindResourceW(nullptr, name, type);
    if (!found)
        return {};
    return {static_cast<const BYTE *>(LockResource(LoadResource(nullptr, found))), SizeofResource(nullptr, found)};
}

// Views the resource's bytes as narrow text without copying them; a missing resource gives an
// empty view, which callers test with empty().
std::string_view resourceText(const wchar_t *name, const wchar_t *type)
{
    const Resource found = resource(name, type);
    return {reinterpret_cast<const char *>(found.data), found.size};
}

#pragma pack(push, 2)
// One entry of an RT_GROUP_ICON directory as stored in the resource: packing to 2 bytes gives the
// stored 14-byte layout, with the DWORD byte count at offset 8 and no padding after the WORD id.
// As in the ICO format, a width byte of 0 stands for 256.
struct GroupIconEntry
{
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    // The RT_ICON resource ID under which this size's image is stored.
    WORD id;
};
// The directory's 6-byte header; count entries follow it directly.
struct GroupIconHeader
{
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

// Copies the program icon's directory header out with memcpy, checks that the resource is long
// enough for count entries, then copies that many entries into the vector. Five entries, for
// example, need 6 + 5 × 14 = 76 bytes. A missing group fails the case through REQUIRE.
std::vector<GroupIconEntry> iconSizes()
{
    const Resource group = resource(MAKEINTRESOURCEW(IDI_ZORVANE), RT_GROUP_ICON);
    REQUIRE(group.data);
    GroupIconHeader header;
    std::memcpy(&header, group.data, sizeof header);
    // The length check comes before the copy, so a count larger than the stored entries cannot
    // read past the resource.
    REQUIRE(group.size >= sizeof header + header.count * sizeof(GroupIconEntry));
    std::vector<GroupIconEntry> entries(header.count);
    std::memcpy(entries.data(), group.data + sizeof header, header.count * sizeof(GroupIconEntry));
    return entries;
}

// A 32-bit top-down picture the size of the icon, white until the icon is drawn on it.
struct Canvas
{
    // The negative biHeight makes the DIB top-down, so at(x, y) counts rows from the top; 32 bits
    // with BI_RGB store each pixel as 0x00RRGGBB in one uint32.
    explicit Canvas(int size)
        : size(size)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size;
        info.bmiHeader.biHeight = -size;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *bits = nullptr;
        bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        // The case stops here rather than fill through a null pixel pointer.
        REQUIRE(bitmap);
        pixels = static_cast<std::uint32_t *>(bits);
        std::fill(pixels, pixels + std::ptrdiff_t{size} * size, 0x00ffffffu);
    }
    // Drops the top byte, which drawing may fill with alpha, so comparisons see only the colour; x
    // and y must lie in 0..size-1.
    std::uint32_t at(int x, int y) const { return pixels[std::ptrdiff_t{y} * size + x] & 0xffffff; }

    int size;
    GdiHandle<HBITMAP> bitmap;
    // Points into the DIB's own memory, owned by bitmap and valid as long as it is.
    std::uint32_t *pixels = nullptr;
};

// Brightness from 0 to 255 of a 0x00RRGGBB colour, weighting red, green and blue by 299, 587 and
// 114 thousandths: white gives 255, black 0, pure red 0xff0000 gives 299 × 255 / 1000 = 76.
int luma(std::uint32_t rgb)
{
    return (299 * int((rgb >> 16) & 0xff) + 587 * int((rgb >> 8) & 0xff) + 114 * int(rgb & 0xff)) / 1000;
}

// Looks the named string up under a fixed string-table path of the version block; VerQueryValueW
// reports the length in characters with the terminating null, which length - 1 drops. A missing
// value or a zero length gives an empty string.
std::wstring versionString(const std::vector<BYTE> &block, const wchar_t *name)
{
    void *value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0)
        return {};
    return std::wstring(static_cast<const wchar_t *>(value), length - 1);
}

} // namespace

TEST_SUITE("resources")
{
    // The first pass checks each directory entry: square, 32 bits, and PNG only at 256. The second
    // loads each size, draws it on a white canvas and wants a dark centre and untouched top
    // corners.
    TEST_CASE("one icon of 16, 24, 32, 48 and 256 pixels, each a dark book on a clear ground")
    {
        const std::vector<GroupIconEntry> entries = iconSizes();
        std::vector<int> sizes;
        for (const GroupIconEntry &entry : entries) {
            // The width byte 0 is read as 256, so the large image counts as 256.
            const int size = entry.width == 0 ? 256 : entry.width;
            sizes.push_back(size);
            CAPTURE(size);
            CHECK(entry.height == entry.width);
            CHECK(entry.bitCount == 32);
            const Resource image = resource(MAKEINTRESOURCEW(entry.id), RT_ICON);
            REQUIRE(image.data);
            // The large size as PNG, the small ones as bitmaps that every Windows reads.
            const bool png = image.size >= 8 && std::memcmp(image.data, "\x89PNG", 4) == 0;
            CHECK(png == (size == 256));
        }
        // The sizes must be complete and stored in this ascending order.
        CHECK(sizes == std::vector<int>{16, 24, 32, 48, 256});

        for (const int size : sizes) {
            CAPTURE(size);
            const HICON icon = static_cast<HICON>(
                LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_ZORVANE), IMAGE_ICON, size, size, 0));
            REQUIRE(icon);
            Canvas canvas(size);
            {
                const HDC dc = CreateCompatibleDC(nullptr);
                const HGDIOBJ old = SelectObject(dc, canvas.bitmap.get());
                CHECK(DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL));
                // GDI may batch drawing; flushing makes the pixels land in the DIB's memory before
                // they are read.
                GdiFlush();
                SelectObject(dc, old);
                DeleteDC(dc);
            }
            DestroyIcon(icon);
            // A luma under 110 counts as dark. The corners stay white only if the icon's mask
            // leaves them transparent; a filled ground would paint over them.
            CHECK(luma(canvas.at(size / 2, size / 2)) < 110);
            CHECK(canvas.at(0, 0) == 0xffffff);
            CHECK(canvas.at(size - 1, 0) == 0xffffff);
        }
    }

    // For each density the four glyph IDs follow on from its first glyph in command order: open,
    // stop, pause, play. Each bitmap's size, pixel format and every pixel's colour are checked,
    // coverage is bounded, and at 26 pixels the probe points are tested.
    TEST_CASE("the four glyphs: 32-bit bitmaps, dark grey on transparent, in the command order, at every size")
    {
        // Pixels the 26-pixel shapes must cover (255) or leave clear (0): the eject mark's bar,
        // the gap above it and its triangle; the square; the two bars and the gap between
        // them; the triangle pointing right.
        struct Probe
        {
            int x;
            int y;
            int alpha;
        };
        struct Row
        {
            int index;
            const char *name;
            std::vector<Probe> probes;
        };
        const Row rows[] = {
            {0, "open", {{13, 19, 255}, {13, 16, 0}, {13, 12, 255}, {2, 2, 0}, {13, 3, 0}}},
            {1, "stop", {{13, 13, 255}, {8, 8, 255}, {17, 17, 255}, {5, 13, 0}, {13, 20, 0}}},
            {2, "pause", {{8, 13, 255}, {13, 13, 0}, {16, 13, 255}, {8, 4, 0}}},
            {3, "play", {{9, 13, 255}, {13, 13, 255}, {21, 13, 0}, {9, 4, 0}, {17, 7, 0}}},
        };
        // The size for each density, and the resource of its first glyph.
        struct Density
        {
            int size;
            int firstGlyph;
        };
        const Density densities[]
            = {{26, IDB_GLYPH_0}, {33, IDB_GLYPH_0_33}, {39, IDB_GLYPH_0_39}, {52, IDB_GLYPH_0_52}};
        for (const Density &density : densities) {
            const int size = density.size;
            const int firstGlyph = density.firstGlyph;
            for (const Row &row : rows) {
                CAPTURE(size);
                CAPTURE(std::string(row.name));
                const GdiHandle<HBITMAP> bitmap(
                    static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(firstGlyph + row.index),
                                                    IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
                REQUIRE(bitmap);
                DIBSECTION dib{};
                REQUIRE(GetObjectW(bitmap.get(), sizeof dib, &dib) == sizeof dib);
                CHECK(dib.dsBm.bmWidth == size);
                CHECK(dib.dsBm.bmHeight == size);
                REQUIRE(dib.dsBm.bmBitsPixel == 32);
                const auto *bits = static_cast<const std::uint32_t *>(dib.dsBm.bmBits);
                // A positive biHeight means rows are stored bottom first, so pixel() flips y to
                // keep (0, 0) at the top left, where the probes are measured.
                const bool bottomUp = dib.dsBmih.biHeight > 0;
                const auto pixel
                    = [&](int x, int y) { return bits[std::ptrdiff_t{bottomUp ? size - 1 - y : y} * size + x]; };

                int opaque = 0;
                int clear = 0;
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x) {
                        const std::uint32_t argb = pixel(x, y);
                        const std::uint32_t alpha = argb >> 24;
                        CAPTURE(x);
                        CAPTURE(y);
                        // Straight alpha: the colour stands whole wherever anything shows.
                        CHECK((argb & 0xffffff) == (alpha == 0 ? 0u : 0x333333u));
                        opaque += alpha == 255;
                        clear += alpha == 0;
                    }
                }
                // The floor of 60 fully opaque pixels at 26 pixels scales with area: at 52, opaque
                // × 676 ≥ 60 × 2704 asks for at least 240.
                CHECK(opaque * 26 * 26 >= 60 * size * size);
                // At least half the pixels must be fully clear: 338 of 676 at 26 pixels.
                CHECK(clear >= size * size / 2);
                // The probe coordinates are in 26-pixel units, so only that size is probed.
                if (size != 26)
                    continue;
                for (const Probe &probe : row.probes) {
                    CAPTURE(probe.x);
                    CAPTURE(probe.y);
                    CHECK(int(pixel(probe.x, probe.y) >> 24) == probe.alpha);
                }
            }
        }
    }

    TEST_CASE("the manifest: common controls 6, the invoker's rights, Windows 10, sharp on every monitor")
    {
        int manifests = 0;
        // The lambda captures nothing and so converts to the plain callback; it runs once per
        // manifest name and counts through the LONG_PTR parameter. Exactly one manifest must be
        // present.
        EnumResourceNamesW(
            nullptr, RT_MANIFEST,
            [](HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) -> BOOL {
                ++*reinterpret_cast<int *>(count);
                return TRUE;
            },
            reinterpret_cast<LONG_PTR>(&manifests));
        CHECK(manifests == 1);

        // ID 1 is the manifest a process takes at its start.
        const std::string_view manifest = resourceText(MAKEINTRESOURCEW(1), RT_MANIFEST);
        REQUIRE_FALSE(manifest.empty());
        // Plain substring search: the attribute order and spacing inside each part must match the
        // manifest's text exactly.
        for (const char *part : {
                 "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                 "publicKeyToken=\"6595b64144ccf1df\"",
                 "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
                 "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
                 ">PerMonitorV2</dpiAwareness>",
                 ">true</dpiAware>",
             }) {
            CAPTURE(std::string(part));
            CHECK(manifest.find(part) != std::string_view::npos);
        }
    }

    TEST_CASE("the version record says who made the program and what it is")
    {
        wchar_t self[MAX_PATH];
        // The version block is read from the executable file on disk, not from the loaded image.
        REQUIRE(GetModuleFileNameW(nullptr, self, MAX_PATH) > 0);
        const DWORD size = GetFileVersionInfoSizeW(self, nullptr);
        REQUIRE(size > 0);
        std::vector<BYTE> block(size);
        REQUIRE(GetFileVersionInfoW(self, 0, size, block.data()));

        // The project's version, as CMake gives it to this suite; a part it leaves out counts 0.
        unsigned version[4] = {};
        // sscanf stops at the first part that does not parse, so "1.2" fills {1, 2, 0, 0} and
        // counts 2; only a version whose first part fails is refused.
        REQUIRE(std::sscanf(ZORVANE_VERSION, "%u.%u.%u.%u", &version[0], &version[1], &version[2], &version[3]) >= 1);
        const DWORD high = version[0] << 16 | version[1];
        const DWORD low = version[2] << 16 | version[3];

        VS_FIXEDFILEINFO *fixed = nullptr;
        UINT length = 0;
        // The root path "\\" yields the fixed binary record.
        REQUIRE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
        CHECK(fixed->dwFileVersionMS == high);
        CHECK(fixed->dwFileVersionLS == low);
        CHECK(fixed->dwProductVersionMS == high);
        CHECK(fixed->dwProductVersionLS == low);
        CHECK(fixed->dwFileType == VFT_APP);

        struct Row
        {
            const wchar_t *name;
            const wchar_t *value;
        };
        // Placing L"" before the macro's narrow literal makes the joined literal wide. A string
        // the record lacks comes back empty and so fails its row.
        for (const Row row :
             {Row{L"FileVersion", L"" ZORVANE_VERSION}, Row{L"ProductVersion", L"" ZORVANE_VERSION},
              Row{L"ProductName", L"Zorvane"}, Row{L"CompanyName", L"Tavrik"},
              Row{L"FileDescription", L"Speed Reading Lerning Software"}, Row{L"Comments", L"Freeware!"},
              Row{L"LegalCopyright", L"Copyright (C) 2026 Tavrik"}, Row{L"OriginalFilename", L"zorvane.exe"}}) {
            CAPTURE(toUtf8(fromWide(row.name)));
            CHECK(fromWide(versionString(block, row.name)) == fromWide(row.value));
        }
    }

    TEST_CASE("the skin travels as a STYLE resource of role=#rrggbb lines and comments")
    {
        // A named resource of a custom type, looked up by both strings.
        const std::string_view style = resourceText(L"SMOKEYQUARTZKAMRI", L"STYLE");
        REQUIRE_FALSE(style.empty());
        std::size_t lines = 0;
        // Splits on '\n' and strips a trailing '\r', so LF and CRLF files both pass; the last line
        // may lack its newline. begin moves past the line before any check, so the continue cannot
        // loop on one line.
        for (std::size_t begin = 0; begin < style.size();) {
            std::size_t end = style.find('\n', begin);
            if (end == std::string_view::npos)
                end = style.size();
            std::string_view line = style.substr(begin, end - begin);
            begin = end + 1;
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            if (line.empty() || line.starts_with(';'))
                continue; // blank lines and comments
            CAPTURE(std::string(line));
            // The role is whatever precedes the first '=', and it must not be empty.
            const std::size_t equals = line.find('=');
            REQUIRE(equals != std::string_view::npos);
            CHECK(equals > 0);
            const std::string_view colour = line.substr(equals + 1);
            // The rest must be exactly '#' and six hex digits in either case, with nothing after
            // them.
            CHECK(colour.size() == 7);
            CHECK(colour.starts_with('#'));
            CHECK(colour.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string_view::npos);
            ++lines;
        }
        // A skin of only blank lines and comments fails here.
        CHECK(lines > 0);
    }
}
