#pragma once

// The Win32 window TForm8: the core's MainForm (its parts, handlers and wiring are pictured
// in MainForm.h) on the Win32 layer (zorvane_win32).
//
//   Zorvane.cpp       the dots per inch, the common controls, the title, the style,
//                     TForm8; EventLoop::run()
//   TForm8            creates the system's controls from one layout table, wraps them
//                     (TrackBar, WordLabel, Label, Memo, SpeedButton, StatusBar) and binds
//                     them and its services to MainForm, which connects their changes; Skin
//                     paints them
//   SystemServices.h  the services it hands MainForm: TextFileReader, SystemAnsiCodePage,
//                     TRegistry, EventLoop
//   its messages      WM_CLOSE runs closeRequested, Show FormShow, a SpeedButton's click its
//                     command's handler; WM_COMMAND and WM_HSCROLL tell Memo and TrackBar of
//                     the user's changes; the engine's pump is EventLoop

#include "Commands.h"
#include "Handles.h"
#include "Label.h"
#include "MainForm.h"
#include "Memo.h"
#include "OpenDialog.h"
#include "Skin.h"
#include "StatusBar.h"
#include "SystemServices.h"
#include "TrackBar.h"
#include "WordLabel.h"

#include <windows.h>

// The window's controls, each by its name in the layout.
enum class ControlId : int {
    lWord = 100,
    tbM,
    Label1,
    m1,
    btnOpen,
    btnStop,
    SpeedButton1,
    SpeedButton2,
    tbSpeed,
    lWPM,
    sb1,
};

// One control of the layout, in client pixels at 96 dots per inch.
struct LayoutEntry
{
    const wchar_t *name;
    const wchar_t *className;
    int left, top, width, height;
    DWORD style;
    DWORD extendedStyle;
    ControlId id;
    const wchar_t *text;
};

class TForm8 : public MainForm, private WindowControl
{
public:
    static constexpr int ClientWidth = 574;
    static constexpr int ClientHeight = 399;
    static constexpr const wchar_t *ClassName = L"TForm8";

    using StandIns = MainForm::StandIns;

    // Creates the window, hidden, and restores the settings.
    TForm8()
        : TForm8(StandIns{})
    {
    }
    explicit TForm8(const StandIns &standIns);
    ~TForm8();
    TForm8(const TForm8 &) = delete;
    TForm8 &operator=(const TForm8 &) = delete;

    HWND handle() const { return m_window; }
    HWND control(ControlId id) const { return GetDlgItem(m_window, static_cast<int>(id)); }
    UINT dpi() const { return m_dpi; }

    // Shows the window, centred on its monitor's work area the first time, then runs
    // FormShow.
    void Show(int showCommand = SW_SHOWNORMAL);

    EventLoop &messageLoop() { return m_system.loop; }

    struct Controls
    {
        WordLabel lWord;
        TrackBar tbM;
        Label Label1;
        Memo m1;
        SpeedButton btnOpen;
        SpeedButton btnStop;
        SpeedButton SpeedButton1;
        SpeedButton SpeedButton2;
        TrackBar tbSpeed;
        Label lWPM;
        StatusBar sb1;
    };
    Controls &controls() { return ui; }

    OpenDialog openDialog; // od1's dialog

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void registerClass();
    bool deferredToPump(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void Close() override;

    void createControls();
    void bindControls();
    void layOut();
    void centreOnMonitor();
    static ControlId controlNamed(std::u16string_view name);
    SpeedButton &button(ControlId id);
    SpeedButton *buttonOf(HWND window);
    TrackBar *trackBarOf(HWND window);

    void onCommand(WPARAM wParam, LPARAM lParam);
    void onHScroll(LPARAM lParam);
    LRESULT onNotify(LPARAM lParam);
    void onClose();
    void onQueryEndSession();
    void onEndSession(bool ending);
    void onDestroy();
    void onActivate(WPARAM wParam);
    void onSetFocus();
    void onDpiChanged(WPARAM wParam, LPARAM lParam);

    SystemServices m_system;
    HWND m_window = nullptr;
    Controls ui;
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    Skin m_skin{TStyleManager::ActiveStyle()};
    GdiHandle<HFONT> m_font;
    GdiHandle<HFONT> m_wordFont;
    HWND m_focus = nullptr; // the control that had the focus when the window lost it
    bool m_shown = false;
};
