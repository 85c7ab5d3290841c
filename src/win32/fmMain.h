#pragma once

// The main window and everything the user touches.
//
//   lWord    the word display: one word at a time, large, at a fixed place
//   tbM      the reading position: a track bar over the text's code units, 1..length
//   m1       the text box: typed, pasted or opened text
//   tbSpeed  the speed, 200..1000 words per minute, shown in lWPM
//   buttons  Open, Stop, Play, Pause, each bound to a command of the core's CommandTable
//   sb1      the status bar: the name of the last opened file
//
// The handlers are the core's MainForm (src/core/form), written once for every build; this
// class is their Win32 window. It creates the system's controls from one layout table,
// hands their wrappers to MainForm, which connects their changes to its handlers, gives it
// the system's services (Win32Toolkit: files, registry, wait and pump) and runs the
// commands and the window's events from its messages.
//
// A word travels from m1 through the engine to lWord: Play hands the engine the form as
// its host; the engine reads m1's text (with CR LF line breaks) from the position tbM
// stands at, cuts out the next word, shows it in lWord, waits Delay, moves tbM past it and
// pumps messages, in which Pause, Stop, typing, opening a file and moving tbSpeed all take
// effect.

#include "Commands.h"
#include "Handles.h"
#include "Label.h"
#include "MainForm.h"
#include "Memo.h"
#include "OpenDialog.h"
#include "Skin.h"
#include "StatusBar.h"
#include "TrackBar.h"
#include "Win32Toolkit.h"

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

class TForm8 : private Win32Toolkit, public MainForm, private WindowControl
{
public:
    static constexpr int ClientWidth = 574;
    static constexpr int ClientHeight = 399;
    static constexpr const wchar_t *ClassName = L"TForm8";

    // Creates the window, hidden, and restores the settings; `settings` stands in for the
    // registry when given.
    explicit TForm8(SettingsKey *settings = nullptr);
    ~TForm8();
    TForm8(const TForm8 &) = delete;
    TForm8 &operator=(const TForm8 &) = delete;

    HWND handle() const { return m_window; }
    HWND control(ControlId id) const { return GetDlgItem(m_window, static_cast<int>(id)); }
    UINT dpi() const { return m_dpi; }

    // Shows the window, centred on its monitor's work area the first time, then runs
    // FormShow.
    void Show(int showCommand = SW_SHOWNORMAL);

    MessagePump &messageLoop() { return loop; }

    struct Controls
    {
        Label lWord;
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

    HWND m_window = nullptr;
    Controls ui;
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    Skin m_skin{TStyleManager::ActiveStyle()};
    GdiHandle<HFONT> m_font;
    GdiHandle<HFONT> m_wordFont;
    HWND m_focus = nullptr; // the control that had the focus when the window lost it
    bool m_shown = false;
};
