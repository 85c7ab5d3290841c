#include "TrackBar.h"

#include "Subclass.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

namespace {

// A button held on the track pages once at once, then again after the first delay and every
// repeat while the thumb has not reached the mouse. The control's own timer has the id 1.
constexpr UINT_PTR PageTimer = 2;
constexpr UINT FirstPageDelay = 500, PageRepeat = 100;

// The gap between the bar and its value tip.
constexpr int TipGap = 2;

} // namespace

void TrackBar::attach(HWND window)
{
    m_window = window;
    m_lastPosition = Position();
    subclass(window, this);
}

LRESULT TrackBar::send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendMessageW(m_window, message, wParam, lParam);
}

int TrackBar::Position() const
{
    return static_cast<int>(send(TBM_GETPOS));
}

// A custom-drawn bar repaints what the move changed itself; the control would repaint its
// own idea of the old and the new thumb.
void TrackBar::setPosition(int position)
{
    send(TBM_SETPOS, !m_customDrawn, std::clamp(position, Min(), Max()));
    repaintMovedThumb();
    notifyIfMoved();
}

int TrackBar::Min() const
{
    return static_cast<int>(send(TBM_GETRANGEMIN));
}

int TrackBar::Max() const
{
    return static_cast<int>(send(TBM_GETRANGEMAX));
}

void TrackBar::setMax(int maximum)
{
    if (maximum < Min())
        return; // the text box may be empty: the range stays as it was
    send(TBM_SETRANGEMAX, TRUE, maximum);
    if (Position() > maximum)
        send(TBM_SETPOS, TRUE, maximum);
    notifyIfMoved();
}

// The control keeps only the low 16 bits of the interval; a custom-drawn bar draws its ticks
// from the whole one.
void TrackBar::setFrequency(int tickInterval)
{
    m_frequency = tickInterval;
    send(TBM_SETTICFREQ, static_cast<WPARAM>(tickInterval));
}

void TrackBar::setPageSize(int size)
{
    send(TBM_SETPAGESIZE, 0, size);
}

// The control repaints only its old thumb; its channel and ticks move with the new length.
void TrackBar::setThumbLength(int pixels)
{
    send(TBM_SETTHUMBLENGTH, static_cast<WPARAM>(pixels));
    InvalidateRect(m_window, nullptr, FALSE);
}

void TrackBar::userMoved()
{
    repaintMovedThumb();
    notifyIfMoved();
}

void TrackBar::notifyIfMoved()
{
    const int position = Position();
    if (position == m_lastPosition)
        return;
    m_lastPosition = position;
    if (m_changed)
        m_changed();
}

void TrackBar::setCustomDrawn(bool on)
{
    m_customDrawn = on;
    InvalidateRect(m_window, nullptr, FALSE);
}

// The values and the control's rectangles of one moment, each asked for once: every answer is
// a message to the control, and a paint needs them all.
TrackBar::Track TrackBar::track() const
{
    Track track{};
    track.minimum = Min();
    track.maximum = Max();
    track.position = Position();
    send(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&track.channel));
    send(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&track.thumb));
    return track;
}

// How far right of the channel's left end the thumb stands for a position: as far along
// its travel as the position is along the range, in 64 bits.
long long TrackBar::Track::offsetOf(long long value) const
{
    const long long range = static_cast<long long>(maximum) - minimum;
    if (range <= 0 || travel() <= 0)
        return 0;
    return (value - minimum) * travel() / range;
}

int TrackBar::Track::middleOf(long long value) const
{
    return channel.left + static_cast<int>(offsetOf(value)) + thumbWidth() / 2;
}

// The position whose thumb has its middle column at `place`: the nearest one, and of those
// one that stands on that very column when there is one.
int TrackBar::Track::positionAt(int place) const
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

RECT TrackBar::thumbRect() const
{
    const Track track = this->track();
    RECT thumb = track.thumb;
    thumb.left = track.channel.left + static_cast<int>(track.offsetOf(track.position));
    thumb.right = thumb.left + track.thumbWidth();
    return thumb;
}

std::vector<int> TrackBar::tickPlaces() const
{
    const Track track = this->track();
    const long long range = static_cast<long long>(track.maximum) - track.minimum;
    std::vector<int> places{track.middleOf(track.minimum)};
    if (m_frequency > 0 && range / m_frequency >= track.travel()) {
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
    if (m_frequency > 0) {
        for (long long value = static_cast<long long>(track.minimum) + m_frequency; value < track.maximum;
             value += m_frequency)
            add(value);
    }
    add(track.maximum);
    return places;
}

// A position shows only as the place of the thumb and of the channel's fill, which ends under
// the thumb's middle: a move repaints the strip from where the thumb was painted to where it
// now stands, and nothing while it stays on the same columns.
void TrackBar::repaintMovedThumb()
{
    if (!m_customDrawn)
        return;
    const RECT thumb = thumbRect();
    if (EqualRect(&thumb, &m_paintedThumb))
        return;
    RECT strip;
    GetClientRect(m_window, &strip);
    if (!IsRectEmpty(&m_paintedThumb)) {
        strip.left = std::min(thumb.left, m_paintedThumb.left);
        strip.right = std::max(thumb.right, m_paintedThumb.right);
    }
    InvalidateRect(m_window, &strip, FALSE);
}

void TrackBar::repaintThumb()
{
    const RECT thumb = thumbRect();
    InvalidateRect(m_window, &thumb, FALSE);
}

// The user's move, as the control would make it: the position, then the parent told.
void TrackBar::moveFor(int position, WORD scrollCode)
{
    if (position == Position())
        return;
    send(TBM_SETPOS, FALSE, position);
    repaintMovedThumb();
    tellParent(scrollCode);
}

void TrackBar::tellParent(WORD scrollCode) const
{
    const auto position = static_cast<WORD>(Position()); // the message has room for 16 bits only
    SendMessageW(GetParent(m_window), WM_HSCROLL, MAKEWPARAM(scrollCode, position), reinterpret_cast<LPARAM>(m_window));
}

bool TrackBar::onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    if (message == WM_PAINT) {
        result = DefSubclassProc(window, message, wParam, lParam);
        m_paintedThumb = thumbRect();
        return true;
    }
    if (!m_customDrawn)
        return false;
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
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
void TrackBar::press(POINT point)
{
    SetFocus(m_window);
    const RECT thumb = thumbRect();
    if (PtInRect(&thumb, point)) {
        m_dragging = true;
        m_grab = point.x - (thumb.left + thumb.right) / 2;
        SetCapture(m_window);
        repaintThumb();
        showTip(true);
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

void TrackBar::dragTo(POINT point)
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
    placeTip();
    UpdateWindow(m_window);
}

void TrackBar::release()
{
    if (m_dragging)
        tellParent(TB_THUMBPOSITION);
    if (m_dragging || m_pageDirection != 0)
        tellParent(TB_ENDTRACK);
    endMouse();
}

void TrackBar::endMouse()
{
    if (!m_dragging && m_pageDirection == 0)
        return;
    const bool dragged = m_dragging;
    m_dragging = false;
    m_pageDirection = 0;
    KillTimer(m_window, PageTimer);
    if (dragged) {
        showTip(false);
        repaintThumb();
    }
    if (GetCapture() == m_window)
        ReleaseCapture();
}

// Towards the mouse on the track, the band as high as the thumb along the channel; 0 beside
// the track or under the thumb's middle.
int TrackBar::pageDirectionTo(POINT point) const
{
    const Track track = this->track();
    const RECT band{track.channel.left, track.thumb.top, track.channel.right, track.thumb.bottom};
    if (!PtInRect(&band, point))
        return 0;
    const int target = track.positionAt(point.x);
    return target > track.position ? 1 : target < track.position ? -1 : 0;
}

void TrackBar::page()
{
    const auto size = static_cast<long long>(send(TBM_GETPAGESIZE));
    const long long target = Position() + m_pageDirection * size;
    moveFor(static_cast<int>(std::clamp<long long>(target, Min(), Max())),
            m_pageDirection < 0 ? TB_PAGEUP : TB_PAGEDOWN);
}

void TrackBar::pageAgain()
{
    SetTimer(m_window, PageTimer, PageRepeat, nullptr);
    if (pageDirectionTo(m_pagePoint) == m_pageDirection)
        page();
}

void TrackBar::setHovered(bool hovered)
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

// The value tip of a bar that has one (TBS_TOOLTIPS), and its one tool, which the control
// made: false when the bar has none.
bool TrackBar::valueTip(HWND &tip, TTTOOLINFOW &tool) const
{
    tip = reinterpret_cast<HWND>(send(TBM_GETTOOLTIPS));
    tool = TTTOOLINFOW{};
    tool.cbSize = sizeof tool;
    return tip != nullptr && SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TrackBar::showTip(bool shown)
{
    HWND tip;
    TTTOOLINFOW tool;
    if (!valueTip(tip, tool))
        return;
    if (shown)
        placeTip();
    SendMessageW(tip, TTM_TRACKACTIVATE, shown, reinterpret_cast<LPARAM>(&tool));
}

// The position, centred under the thumb below the bar.
void TrackBar::placeTip()
{
    HWND tip;
    TTTOOLINFOW tool;
    if (!valueTip(tip, tool))
        return;
    std::wstring text = std::to_wstring(Position());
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
