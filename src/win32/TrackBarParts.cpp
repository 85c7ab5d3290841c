#include "TrackBarParts.h"

#include "Subclass.h"

#include <windowsx.h>

#include <algorithm>
#include <string>

namespace {

// A button held on the track pages once at once, then again after the first delay and every
// repeat while the thumb has not reached the mouse. The control's own timer has the id 1.
constexpr UINT_PTR PageTimer = 2;
constexpr UINT FirstPageDelay = 500, PageRepeat = 100;

// The gap between the bar and its position tip.
constexpr int TipGap = 2;

} // namespace

void TrackBarParts::attach(HWND window)
{
    m_window = window;
    GetClientRect(window, &m_client);
    subclass(window, this);
}

LRESULT TrackBarParts::send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendMessageW(m_window, message, wParam, lParam);
}

void TrackBarParts::setPainter(Painter painter)
{
    m_painter = std::move(painter);
    InvalidateRect(m_window, nullptr, FALSE);
}

// The values and the control's rectangles of one moment, each asked for once: every answer is
// a message to the control, and a paint needs them all.
TrackBarParts::Track TrackBarParts::track() const
{
    Track track{};
    track.minimum = m_values.Min();
    track.maximum = m_values.Max();
    track.position = m_values.Position();
    send(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&track.channel));
    send(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&track.thumb));
    return track;
}

// How far right of the channel's left end the thumb stands for a position: as far along
// its travel as the position is along the range, in 64 bits.
long long TrackBarParts::Track::offsetOf(long long value) const
{
    const long long range = static_cast<long long>(maximum) - minimum;
    if (range <= 0 || travel() <= 0)
        return 0;
    return (value - minimum) * travel() / range;
}

int TrackBarParts::Track::middleOf(long long value) const
{
    return channel.left + static_cast<int>(offsetOf(value)) + thumbWidth() / 2;
}

// The position whose thumb has its middle column at `place`: the nearest one, and of those
// one that stands on that very column when there is one.
int TrackBarParts::Track::positionAt(int place) const
{
    const long long range = static_cast<long long>(maximum) - minimum;
    if (range <= 0 || travel() <= 0)
        return minimum;
    const long long column = std::clamp<long long>(place - middleOf(minimum), 0, travel());
    long long value = minimum + (2 * column * range + travel()) / (2LL * travel());
    if (offsetOf(value) < column && value < maximum && offsetOf(value + 1) == column)
        ++value;
    return static_cast<int>(value);
}

RECT TrackBarParts::thumbRect() const
{
    const Track track = this->track();
    RECT thumb = track.thumb;
    thumb.left = track.channel.left + static_cast<int>(track.offsetOf(track.position));
    thumb.right = thumb.left + track.thumbWidth();
    return thumb;
}

std::vector<int> TrackBarParts::tickPlaces() const
{
    const Track track = this->track();
    const int frequency = m_values.Frequency();
    const long long range = static_cast<long long>(track.maximum) - track.minimum;
    std::vector<int> places{track.middleOf(track.minimum)};
    if (frequency > 0 && range / frequency >= track.travel()) {
        // More ticks than columns: a tick on every column.
        for (int place = places.back() + 1; place <= track.middleOf(track.maximum); ++place)
            places.push_back(place);
        return places;
    }
    auto add = [&](long long value) {
        const int place = track.middleOf(value);
        if (place != places.back())
            places.push_back(place);
    };
    if (frequency > 0) {
        for (long long value = static_cast<long long>(track.minimum) + frequency; value < track.maximum;
             value += frequency)
            add(value);
    }
    add(track.maximum);
    return places;
}

// A position shows only as the place of the thumb and of the channel's fill, which ends under
// the thumb's middle: a move puts the strip from where the thumb was painted to where it now
// stands on the screen, and nothing while it stays on the same columns. Parts of the bar that
// are waiting for a paint still get it.
void TrackBarParts::repaintMovedThumb()
{
    if (!customDrawn())
        return;
    const RECT thumb = thumbRect();
    if (EqualRect(&thumb, &m_paintedThumb))
        return;
    RECT strip = m_client;
    if (!IsRectEmpty(&m_paintedThumb)) {
        strip.left = std::min(thumb.left, m_paintedThumb.left);
        strip.right = std::max(thumb.right, m_paintedThumb.right);
    }
    const WindowDC screen(m_window);
    paint(screen.get(), strip);
}

// The focus as the control draws it, over the whole client area, unless the window hides
// focus marks until the keyboard is used.
void TrackBarParts::draw(HDC context) const
{
    m_painter(context, m_client);
    if (m_focused && !(SendMessageW(m_window, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS))
        DrawFocusRect(context, &m_client);
}

void TrackBarParts::paint(HDC context, const RECT &area)
{
    const SIZE size{m_client.right, m_client.bottom};
    if (!m_drawn || size.cx != m_drawnSize.cx || size.cy != m_drawnSize.cy) {
        m_drawn.reset(
            GdiHandle<HBITMAP>(CreateCompatibleBitmap(context, std::max(1L, size.cx), std::max(1L, size.cy))));
        m_drawnSize = size;
    }
    {
        const SavedDC fresh(m_drawn.context()); // each paint starts from the context's defaults
        draw(m_drawn.context());
    }
    BitBlt(context, area.left, area.top, area.right - area.left, area.bottom - area.top, m_drawn.context(), area.left,
           area.top, SRCCOPY);
    m_paintedThumb = thumbRect();
}

void TrackBarParts::repaintThumb()
{
    const RECT thumb = thumbRect();
    InvalidateRect(m_window, &thumb, FALSE);
}

// The user's move, as the control would make it: the position, then the parent told.
void TrackBarParts::moveFor(int position, WORD scrollCode)
{
    if (position == m_values.Position())
        return;
    send(TBM_SETPOS, FALSE, position);
    repaintMovedThumb();
    tellParent(scrollCode);
}

void TrackBarParts::tellParent(WORD scrollCode) const
{
    const auto position = static_cast<WORD>(m_values.Position()); // the message has room for 16 bits only
    SendMessageW(GetParent(m_window), WM_HSCROLL, MAKEWPARAM(scrollCode, position), reinterpret_cast<LPARAM>(m_window));
}

bool TrackBarParts::onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS)
        m_focused = message == WM_SETFOCUS;
    if (message == WM_SIZE)
        m_client = {0, 0, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (message == WM_PAINT && !customDrawn()) {
        result = callControl(window, message, wParam, lParam);
        m_paintedThumb = thumbRect();
        return true;
    }
    if (!customDrawn())
        return false;
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT painting;
        const HDC context = BeginPaint(window, &painting);
        paint(context, painting.rcPaint);
        EndPaint(window, &painting);
        break;
    }
    case WM_PRINTCLIENT:
        draw(reinterpret_cast<HDC>(wParam));
        break;
    case WM_ERASEBKGND:
        result = 1; // the paint covers every pixel
        return true;
    case WM_LBUTTONDOWN:
        press(point);
        break;
    case WM_MOUSEMOVE:
        dragTo(point);
        break;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: // or another window took the mouse
        release();
        break;
    case WM_MOUSELEAVE:
        setHovered(false);
        break;
    case WM_TIMER:
        if (wParam != PageTimer)
            return false;
        pageAgain();
        break;
    default:
        return false;
    }
    result = 0;
    return true;
}

// On the thumb the button takes it; beside it on the track, it pages towards the mouse.
void TrackBarParts::press(POINT point)
{
    SetFocus(m_window);
    const RECT thumb = thumbRect();
    if (PtInRect(&thumb, point)) {
        m_dragging = true;
        m_grab = point.x - (thumb.left + thumb.right) / 2;
        SetCapture(m_window);
        repaintThumb();
        showPositionTip(true);
        return;
    }
    m_pageDirection = pageDirectionTo(point);
    if (m_pageDirection == 0)
        return;
    m_pagePoint = point;
    SetCapture(m_window);
    page();
    SetTimer(m_window, PageTimer, FirstPageDelay, nullptr);
}

void TrackBarParts::dragTo(POINT point)
{
    if (m_pageDirection != 0) {
        m_pagePoint = point;
        return;
    }
    if (!m_dragging) {
        const RECT thumb = thumbRect();
        setHovered(PtInRect(&thumb, point));
        return;
    }
    moveFor(track().positionAt(point.x - m_grab), TB_THUMBTRACK);
    placePositionTip();
    UpdateWindow(m_window);
}

void TrackBarParts::release()
{
    if (m_dragging)
        tellParent(TB_THUMBPOSITION);
    if (m_dragging || m_pageDirection != 0)
        tellParent(TB_ENDTRACK);
    endMouse();
}

void TrackBarParts::endMouse()
{
    if (!m_dragging && m_pageDirection == 0)
        return;
    const bool dragged = m_dragging;
    m_dragging = false;
    m_pageDirection = 0;
    KillTimer(m_window, PageTimer);
    if (dragged) {
        showPositionTip(false);
        repaintThumb();
    }
    if (GetCapture() == m_window)
        ReleaseCapture();
}

// Towards the mouse on the track, the band as high as the thumb along the channel; 0 beside
// the track or under the thumb's middle.
int TrackBarParts::pageDirectionTo(POINT point) const
{
    const Track track = this->track();
    const RECT band{track.channel.left, track.thumb.top, track.channel.right, track.thumb.bottom};
    if (!PtInRect(&band, point))
        return 0;
    const int target = track.positionAt(point.x);
    return target > track.position ? 1 : target < track.position ? -1 : 0;
}

void TrackBarParts::page()
{
    const auto size = static_cast<long long>(send(TBM_GETPAGESIZE));
    const long long target = m_values.Position() + m_pageDirection * size;
    moveFor(static_cast<int>(std::clamp<long long>(target, m_values.Min(), m_values.Max())),
            m_pageDirection < 0 ? TB_PAGEUP : TB_PAGEDOWN);
}

void TrackBarParts::pageAgain()
{
    SetTimer(m_window, PageTimer, PageRepeat, nullptr);
    if (pageDirectionTo(m_pagePoint) == m_pageDirection)
        page();
}

void TrackBarParts::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    if (hovered) {
        TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, m_window, 0};
        TrackMouseEvent(&leave);
    }
    repaintThumb();
}

// The position tip of a bar that has one (TBS_TOOLTIPS), and its one tool, which the control
// made: false when the bar has none.
bool TrackBarParts::positionTip(HWND &tip, TTTOOLINFOW &tool) const
{
    tip = reinterpret_cast<HWND>(send(TBM_GETTOOLTIPS));
    tool = TTTOOLINFOW{};
    tool.cbSize = sizeof tool;
    return tip != nullptr && SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TrackBarParts::showPositionTip(bool shown)
{
    HWND tip;
    TTTOOLINFOW tool;
    if (!positionTip(tip, tool))
        return;
    if (shown)
        placePositionTip();
    SendMessageW(tip, TTM_TRACKACTIVATE, shown, reinterpret_cast<LPARAM>(&tool));
}

// The position, centred under the thumb below the bar.
void TrackBarParts::placePositionTip()
{
    HWND tip;
    TTTOOLINFOW tool;
    if (!positionTip(tip, tool))
        return;
    std::wstring text = std::to_wstring(m_values.Position());
    tool.lpszText = text.data();
    SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    const auto size = static_cast<DWORD>(SendMessageW(tip, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&tool)));
    const RECT thumb = thumbRect();
    RECT client;
    GetClientRect(m_window, &client);
    POINT place{(thumb.left + thumb.right - LOWORD(size)) / 2, client.bottom + TipGap};
    ClientToScreen(m_window, &place);
    SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(place.x, place.y));
}
