/*
 * Paints a skin's look with GDI, looking up its colours on the given skin by dotted role names
 * such as "thumb.hot.top". Gradients are filled row by row through colourAt and mix, and outlines
 * are drawn by frame. windowBrush and wordPane paint once per size into bitmaps, and brushOrigin
 * lines up the background brush under a child. button, trackBarPart and statusBar answer a
 * control's custom draw or paint, and word copies the pane before it draws a label's caption.
 */
#include "SkinPainting.h"

#include "Dpi.h"

#include <algorithm>
#include <string>

namespace SkinPainting {

namespace {

COLORREF mix(COLORREF from, COLORREF to, double share)
{
    auto channel = [&](int shift) {
        const double a = (from >> shift) & 0xff, b = (to >> shift) & 0xff;
        // Adding 0.5 before the conversion truncates rounds these non-negative values to the
        // nearest: 0 and 255 at share 0.5 give 128.
        return static_cast<COLORREF>(a + (b - a) * share + 0.5) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

COLORREF colourAt(std::initializer_list<Stop> stops, double at)
{
    // The first stop at or past `at` is blended with the stop before it. At the first stop that
    // previous stop is the stop itself, and the zero span returns its colour; a position past the
    // last stop takes the last colour.
    const Stop *previous = stops.begin();
    for (const Stop &stop : stops) {
        if (at <= stop.at) {
            const double span = stop.at - previous->at;
            return span <= 0 ? stop.colour : mix(previous->colour, stop.colour, (at - previous->at) / span);
        }
        previous = &stop;
    }
    return previous->colour;
}

std::wstring textOf(HWND window)
{
    // The string is sized to the reported length, and GetWindowTextW gets one more for the
    // terminator, which goes into the string's own trailing null. The result is cut to the count
    // actually copied, since the text may have become shorter in between.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)), L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()) + 1)));
    return text;
}

std::string role(std::string_view part, std::string_view state, std::string_view name)
{
    // role("thumb", "hot", "top") gives "thumb.hot.top"; an empty state drops its dot and gives
    // "thumb.top".
    std::string result(part);
    if (!state.empty())
        result.append(".").append(state);
    return result.append(".").append(name);
}

void channel(const Skin &skin, HDC context, const RECT &rect, std::string_view part, UINT dpi)
{
    // A part such as "channel.rest" reads "channel.rest.top", "channel.rest.bottom" and
    // "channel.rest.border".
    fillVertical(context, rect, {{0, skin[role(part, {}, "top")]}, {1, skin[role(part, {}, "bottom")]}});
    frame(context, rect, skin[role(part, {}, "border")], Dpi::scaled(3, dpi));
}

void thumb(const Skin &skin, HDC context, const RECT &rect, bool hot, bool focused, UINT dpi)
{
    const std::string_view state = hot ? "hot" : "";
    fillVertical(context, rect,
                 {{0, skin[role("thumb", state, "top")]},
                  {0.5, skin[role("thumb", state, "middle")]},
                  {1, skin[role("thumb", state, "bottom")]}});
    // Focus swaps only the border for "thumb.focus.border"; the fill still follows the hot state.
    frame(context, rect, focused ? skin["thumb.focus.border"] : skin[role("thumb", state, "border")],
          Dpi::scaled(2, dpi));
}

// The ticks, above or below the thumb or both, as the bar's style has them.
void ticks(const Skin &skin, HDC context, const TrackBar &bar, UINT dpi)
{
    const RECT thumb = bar.thumbRect();
    const LONG style = GetWindowLongW(bar.handle(), GWL_STYLE);
    // TBS_BOTTOM is zero, so neither flag means ticks below only, TBS_TOP alone means above only,
    // and TBS_BOTH means both sides.
    const bool above = (style & TBS_TOP) || (style & TBS_BOTH);
    const bool below = !(style & TBS_TOP) || (style & TBS_BOTH);
    const int gap = Dpi::scaled(1, dpi), length = Dpi::scaled(3, dpi), width = std::max(1, Dpi::scaled(1, dpi));
    const GdiHandle<HBRUSH> brush(CreateSolidBrush(skin["tick"]));
    for (const int x : bar.tickPlaces()) {
        if (above) {
            const RECT mark{x, thumb.top - gap - length, x + width, thumb.top - gap};
            FillRect(context, &mark, brush.get());
        }
        if (below) {
            const RECT mark{x, thumb.bottom + gap, x + width, thumb.bottom + gap + length};
            FillRect(context, &mark, brush.get());
        }
    }
}

} // namespace

void fillVertical(HDC context, const RECT &rect, std::initializer_list<Stop> stops)
{
    const int height = rect.bottom - rect.top;
    // The DC brush colour is put back afterwards, so a caller still drawing with DC_BRUSH keeps
    // its own colour.
    const COLORREF previous = GetDCBrushColor(context);
    for (int row = 0; row < height; ++row) {
        // Row fractions run from 0 to 1 inclusive: five rows sit at 0, 0.25, 0.5, 0.75 and 1, and
        // a single row takes the top colour.
        SetDCBrushColor(context, colourAt(stops, height > 1 ? row / double(height - 1) : 0));
        const RECT line{rect.left, rect.top + row, rect.right, rect.top + row + 1};
        FillRect(context, &line, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    SetDCBrushColor(context, previous);
}

void frame(HDC context, const RECT &rect, COLORREF colour, int radius)
{
    const GdiHandle<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
    const Selected selectedPen(context, pen.get());
    const Selected selectedBrush(context, GetStockObject(NULL_BRUSH));
    // The null brush leaves the inside untouched, so only the outline is drawn, with a corner
    // ellipse twice the radius.
    RoundRect(context, rect.left, rect.top, rect.right, rect.bottom, radius * 2, radius * 2);
}

GdiHandle<HBRUSH> windowBrush(const Skin &skin, int height)
{
    const HDC screen = GetDC(nullptr);
    // Eight pixels wide because the pattern brush tiles sideways; a zero height is raised to one
    // row.
    const GdiHandle<HBITMAP> bitmap(CreateCompatibleBitmap(screen, 8, std::max(1, height)));
    const HDC memory = CreateCompatibleDC(screen);
    {
        const Selected selected(memory, bitmap.get());
        fillVertical(memory, RECT{0, 0, 8, std::max(1, height)},
                     {{0, skin["window.top"]}, {0.55, skin["window.middle"]}, {1, skin["window.bottom"]}});
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return GdiHandle<HBRUSH>(CreatePatternBrush(bitmap.get()));
}

void brushOrigin(HDC context, HWND child)
{
    POINT origin{0, 0};
    // The child's top-left in its parent's client coordinates is mapped afresh at each call.
    MapWindowPoints(child, GetParent(child), &origin, 1);
    // Shifting the origin up and left by that place makes a child at y = 40 start on row 40 of the
    // window brush.
    SetBrushOrgEx(context, -origin.x, -origin.y, nullptr);
}

GdiHandle<HBITMAP> wordPane(const Skin &skin, SIZE size, UINT dpi)
{
    const HDC screen = GetDC(nullptr);
    GdiHandle<HBITMAP> pane(CreateCompatibleBitmap(screen, size.cx, size.cy));
    const HDC context = CreateCompatibleDC(screen);
    {
        const Selected selected(context, pane.get());
        const RECT rect{0, 0, size.cx, size.cy};
        // The corners outside the rounded border show the window behind.
        const GdiHandle<HBRUSH> behind(CreateSolidBrush(skin["window.top"]));
        FillRect(context, &rect, behind.get());
        const int radius = Dpi::scaled(3, dpi);
        const GdiHandle<HRGN> rounded(
            CreateRoundRectRgn(rect.left, rect.top, rect.right + 1, rect.bottom + 1, radius * 2, radius * 2));
        SelectClipRgn(context, rounded.get());
        fillVertical(context, rect, {{0, skin["word.top"]}, {1, skin["word.bottom"]}});
        // The clip is lifted before the border is drawn, so frame's outline is not cut to the
        // region.
        SelectClipRgn(context, nullptr);
        frame(context, rect, skin["word.border"], radius);
    }
    DeleteDC(context);
    ReleaseDC(nullptr, screen);
    return pane;
}

void word(const Skin &skin, const Label &label, HDC context, HBITMAP pane)
{
    RECT rect;
    GetClientRect(label.handle(), &rect);
    const HDC source = CreateCompatibleDC(context);
    {
        const Selected selected(source, pane);
        // The pane is copied as it is and covers the label's whole client area.
        BitBlt(context, 0, 0, rect.right, rect.bottom, source, 0, 0, SRCCOPY);
    }
    DeleteDC(source);

    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, skin["word.text"]);
    label.drawCaption(context, rect);
}

void button(const Skin &skin, const NMCUSTOMDRAW &draw, HIMAGELIST glyph, UINT dpi)
{
    const bool pressed = draw.uItemState & CDIS_SELECTED;
    const bool hot = !pressed && (draw.uItemState & CDIS_HOT);
    const HDC context = draw.hdc;
    RECT rect = draw.rc;
    const GdiHandle<HBRUSH> behind(CreateSolidBrush(skin["window.middle"]));
    // The window's middle colour goes down first, so the corners outside the rounded frame match
    // the background.
    FillRect(context, &rect, behind.get());
    if (pressed) {
        fillVertical(context, rect,
                     {{0, skin["button.pressed.top"]},
                      {0.5, skin["button.pressed.middle"]},
                      {1, skin["button.pressed.bottom"]}});
    } else {
        const std::string_view state = hot ? "hot" : "";
        fillVertical(context, rect,
                     {{0, skin[role("button", state, "top")]},
                      {0.48, skin[role("button", state, "upper")]},
                      {0.52, skin[role("button", state, "lower")]},
                      {1, skin[role("button", state, "bottom")]}});
    }
    // The border's role follows the face: "button.pressed.border", "button.hot.border" or
    // "button.border". Pressed wins over hot.
    const std::string_view state = pressed ? "pressed" : hot ? "hot" : "";
    frame(context, rect, skin[role("button", state, "border")], Dpi::scaled(3, dpi));

    // The glyph beside the caption, the two centred together; a held button's content sits
    // a pixel lower and to the right.
    const HWND window = draw.hdr.hwndFrom;
    const Selected font(context, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
    std::wstring caption = textOf(window);
    SIZE textSize{};
    GetTextExtentPoint32W(context, caption.data(), static_cast<int>(caption.size()), &textSize);
    int glyphWidth = 0, glyphHeight = 0;
    if (glyph != nullptr)
        ImageList_GetIconSize(glyph, &glyphWidth, &glyphHeight);
    const int gap = glyph != nullptr ? Dpi::scaled(4, dpi) : 0;
    const int shift = pressed ? Dpi::scaled(1, dpi) : 0;
    // Glyph, gap and text are centred as one block: in a rectangle from 0 to 100 with a 16-pixel
    // glyph, a 4-pixel gap and 40 pixels of text, left is 20 and the text starts at 40.
    const int left = (rect.left + rect.right - glyphWidth - gap - textSize.cx) / 2 + shift;
    const int middle = (rect.top + rect.bottom) / 2 + shift;
    if (glyph != nullptr)
        ImageList_Draw(glyph, 0, context, left, middle - glyphHeight / 2, ILD_TRANSPARENT);
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, skin["button.text"]);
    RECT textRect{left + glyphWidth + gap, rect.top + shift, rect.right, rect.bottom + shift};
    DrawTextW(context, caption.data(), static_cast<int>(caption.size()), &textRect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Each part where the bar's values put it, not where the control has it (TrackBar.h).
bool trackBarPart(const Skin &skin, const NMCUSTOMDRAW &draw, const TrackBar &bar, UINT dpi)
{
    // dwItemSpec names the part being drawn; any other part returns false, so the caller knows
    // nothing was painted.
    switch (draw.dwItemSpec) {
    case TBCD_CHANNEL: {
        const RECT thumb = bar.thumbRect();
        RECT done = draw.rc, rest = draw.rc;
        // Splits at the thumb's centre, clamped to the channel: for a channel from 10 to 110 and a
        // thumb from 50 to 60, the played part is 10 to 55. An empty played part is skipped.
        done.right = rest.left = std::clamp((thumb.left + thumb.right) / 2, draw.rc.left, draw.rc.right);
        channel(skin, draw.hdc, rest, "channel.rest", dpi);
        if (done.right > done.left)
            channel(skin, draw.hdc, done, "channel.done", dpi);
        return true;
    }
    case TBCD_THUMB:
        // Focus is read from the system at each paint rather than kept.
        thumb(skin, draw.hdc, bar.thumbRect(), bar.thumbHot(), GetFocus() == bar.handle(), dpi);
        return true;
    case TBCD_TICS:
        ticks(skin, draw.hdc, bar, dpi);
        return true;
    default:
        return false;
    }
}

void statusBar(const Skin &skin, const StatusBar &bar, HDC context)
{
    RECT rect;
    GetClientRect(bar.handle(), &rect);
    fillVertical(context, rect, {{0, skin["status.top"]}, {1, skin["status.bottom"]}});
    // A one-pixel line along the top edge separates the bar from the window above it.
    const RECT border{rect.left, rect.top, rect.right, rect.top + 1};
    const GdiHandle<HBRUSH> borderBrush(CreateSolidBrush(skin["status.border"]));
    FillRect(context, &border, borderBrush.get());
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, skin["status.text"]);
    bar.drawText(context);
}

} // namespace SkinPainting
