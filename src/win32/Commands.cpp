/*
 * Loads command glyphs from the program's bitmap resources at a size scaled from 26 pixels by the
 * window's dots per inch, and places them on buttons. A glyph comes from the smallest drawn size
 * at least as large as the wanted one, and passes through as loaded when it already has that size
 * or is not a 32-bit DIB section. Otherwise its pixels are read top-down, resampled with alpha
 * weighting and rebuilt as a new top-down DIB section. SpeedButton puts the caption and a
 * one-glyph list on its button, and on WM_SETFOCUS hands the focus straight on to another window.
 */
#include "Commands.h"

#include "Strings.h"
#include "Subclass.h"
#include "resource.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <vector>

namespace {

using Bitmap = GdiHandle<HBITMAP>;

// The sizes the glyphs are drawn at in the resources, and the first glyph of each.
struct DrawnSize
{
    int size;
    int firstGlyph;
};
constexpr DrawnSize DrawnSizes[]
    = {{26, IDB_GLYPH_0}, {33, IDB_GLYPH_0_33}, {39, IDB_GLYPH_0_39}, {52, IDB_GLYPH_0_52}};

// The glyph drawn at `size`, else at the next size up, which scales down smoothly, else at
// the largest.
Bitmap loadGlyph(int index, int size)
{
    // The table is sorted by size, so the first entry at least `size` is the closest size up; for
    // size 46 (168 dpi) that is 52, and for 60 none matches and the last, 52, is used.
    const DrawnSize *drawn = std::find_if(std::begin(DrawnSizes), std::end(DrawnSizes),
                                          [size](const DrawnSize &candidate) { return candidate.size >= size; });
    if (drawn == std::end(DrawnSizes))
        drawn = std::prev(drawn);
    // Glyphs of one drawn size are numbered consecutively from that size's first resource, so
    // `index` is an offset from it.
    return Bitmap(
        static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(drawn->firstGlyph + index),
                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

// Top-down 32-bit pixels of a bitmap, or nothing when it has none of its own.
std::vector<std::uint32_t> pixelsOf(HBITMAP bitmap, int &width, int &height)
{
    DIBSECTION section{};
    // GetObjectW fills a whole DIBSECTION only for a DIB section, which LR_CREATEDIBSECTION asks
    // for; other bitmaps, or depths other than 32, give an empty result, which glyphAt takes to
    // mean the bitmap is used unscaled.
    if (GetObjectW(bitmap, sizeof section, &section) != sizeof section || section.dsBm.bmBitsPixel != 32)
        return {};
    width = section.dsBm.bmWidth;
    height = section.dsBm.bmHeight;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto *bits = static_cast<const std::uint8_t *>(section.dsBm.bmBits);
    // A positive biHeight stores the bottom row first, so rows are read in reverse; rows are
    // stepped by bmWidthBytes, the stride the section reports.
    const bool bottomUp = section.dsBmih.biHeight > 0;
    for (int row = 0; row < height; ++row) {
        const auto *line
            = bits + static_cast<std::ptrdiff_t>(bottomUp ? height - 1 - row : row) * section.dsBm.bmWidthBytes;
        std::copy_n(reinterpret_cast<const std::uint32_t *>(line), width,
                    pixels.begin() + static_cast<std::ptrdiff_t>(row) * width);
    }
    return pixels;
}

// Pixel (x, y) of rows `width` pixels long, counted in std::size_t.
std::size_t indexOf(int x, int y, int width)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

// Each target pixel averages the source pixels it covers, channels weighted by alpha, so
// that the transparent surround does not darken or lighten the glyph's edge.
std::vector<std::uint32_t> resample(const std::vector<std::uint32_t> &source, int width, int height, int size)
{
    std::vector<std::uint32_t> target(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Integer division maps target column x to source columns [left, right); std::max
            // keeps at least one source pixel when enlarging, e.g. width 52 to size 65 gives x = 1
            // the span [0, 1).
            const int left = x * width / size, right = std::max(left + 1, (x + 1) * width / size);
            const int top = y * height / size, bottom = std::max(top + 1, (y + 1) * height / size);
            double sum[4] = {};
            int count = 0;
            for (int sy = top; sy < bottom; ++sy) {
                for (int sx = left; sx < right; ++sx, ++count) {
                    const std::uint32_t pixel = source[indexOf(sx, sy, width)];
                    const double alpha = (pixel >> 24) / 255.0;
                    for (int channel = 0; channel < 3; ++channel)
                        sum[channel] += ((pixel >> (8 * channel)) & 0xff) * alpha;
                    sum[3] += alpha;
                }
            }
            std::uint32_t pixel = 0;
            // Colour is divided by the summed alpha, but alpha itself is averaged over all covered
            // pixels, so a span that is half transparent comes out half as opaque; a fully
            // transparent span stays 0.
            if (sum[3] > 0) {
                for (int channel = 0; channel < 3; ++channel)
                    pixel |= static_cast<std::uint32_t>(std::lround(sum[channel] / sum[3])) << (8 * channel);
                pixel |= static_cast<std::uint32_t>(std::lround(sum[3] / count * 255.0)) << 24;
            }
            target[indexOf(x, y, size)] = pixel;
        }
    }
    return target;
}

Bitmap bitmapOf(const std::vector<std::uint32_t> &pixels, int size)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    // Negative height makes the section top-down, matching the order resample writes its rows in.
    info.bmiHeader.biHeight = -size; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    Bitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // When CreateDIBSection fails the null bitmap is returned and nothing is copied.
    if (bitmap)
        std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t *>(bits));
    return bitmap;
}

Bitmap glyphAt(int index, int size)
{
    Bitmap glyph = loadGlyph(index, size);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> pixels
        = glyph ? pixelsOf(glyph.get(), width, height) : std::vector<std::uint32_t>{};
    if (pixels.empty() || (width == size && height == size))
        return glyph;
    return bitmapOf(resample(pixels, width, height, size), size);
}

} // namespace

ImageListHandle ImageList::load(UINT dpi, std::initializer_list<int> glyphs)
{
    // MulDiv rounds, so 120 dpi gives 26 * 120 / 96 = 32.5, i.e. 33, one of the drawn sizes, and
    // 144 and 192 give 39 and 52.
    const int size = MulDiv(GlyphSize, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
    ImageListHandle list(ImageList_Create(size, size, ILC_COLOR32, static_cast<int>(glyphs.size()), 0));
    if (!list)
        return list;
    for (const int index : glyphs) {
        const Bitmap glyph = glyphAt(index, size);
        // The list takes the glyph's pixels; the Bitmap is released when this iteration ends.
        ImageList_Add(list.get(), glyph.get(), nullptr);
    }
    return list;
}

void SpeedButton::attach(HWND window, const CommandEntry &command)
{
    m_window = window;
    // The command is kept by address, so it has to outlive the button; setGlyph and command()
    // dereference it, so attach comes first.
    m_command = &command;
    const std::u16string caption(command.caption);
    SetWindowTextW(window, wide(caption));
    subclass(window, this);
}

void SpeedButton::setGlyph(UINT dpi)
{
    m_glyph = ImageList::load(dpi, {m_command->imageIndex});
    // A left margin of 2 pixels at 96 dpi, scaled like the glyph.
    const int margin = MulDiv(2, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
    BUTTON_IMAGELIST images{m_glyph.get(), {margin, 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_LEFT};
    SendMessageW(m_window, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
}

bool SpeedButton::onMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT &result)
{
    if (message != WM_SETFOCUS)
        return false;
    // WM_SETFOCUS carries the window that lost the focus; the focus goes back there, or to the
    // parent when there was none or it no longer exists, and the message is not passed on.
    const HWND previous = reinterpret_cast<HWND>(wParam);
    SetFocus(previous != nullptr && IsWindow(previous) ? previous : GetParent(window));
    result = 0;
    return true;
}
