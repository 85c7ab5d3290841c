#pragma once

#include "Controls.h"
#include "ErrorReport.h"
#include "Pacer.h"
#include "Playback.h"
#include "PlaybackHost.h"
#include "SettingsKey.h"
#include "TextDecoding.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

struct CommandEntry;

// The main window and everything the user touches:
//
//   lWord    the word display: one word at a time, large, at a fixed place
//   tbM      the reading position: a track bar over the text's code units, 1..length
//   m1       the text box: typed, pasted or opened text
//   tbSpeed  the speed, 200..1000 words per minute, shown in lWPM
//   buttons  Open, Stop, Play, Pause, each bound to a command of CommandTable
//   sb1      the status bar: the name of the last opened file
//
// A word travels from m1 through the engine to lWord: Play hands the engine the form as
// its host; the engine reads m1's text (with CR LF line breaks) from the position tbM
// stands at, cuts out the next word, shows it in lWord, waits Delay, moves tbM past it and
// pumps events, in which Pause, Stop, typing, opening a file and moving tbSpeed all take
// effect.
//
// The main window's handlers, written once for every toolkit, and which event runs which:
// the window's creation FormCreate, its showing FormShow, its close box closeRequested; a
// button's click its command's handler (ButtonTable, CommandTable); a control's change
// notification the handler EventTable gives it. The toolkit's window class derives from
// MainForm, hands it its controls and its services in one call (bind) once the window is
// whole, and runs the first three from its own events; the handlers reach the window only
// through the faces in Controls.h, and whatever a handler lets through goes to the error
// report.
class MainForm : private PlaybackHost
{
public:
    // The controls the handlers touch, named as in the window's layout.
    struct Controls
    {
        TrackBarControl *tbM;     // the reading position
        TrackBarControl *tbSpeed; // words per minute
        LabelControl *lWord;      // the word display
        LabelControl *lWPM;       // the speed label
        MemoControl *m1;          // the text box
        StatusBarControl *sb1;
        FileChooser *od1;
    };

    // What else the handlers need from the toolkit, beside the controls.
    struct Services
    {
        TextFiles &files;
        const TextDecoding::AnsiCodePage &ansiCodePage;
        SettingsKey &settingsKey;
        ErrorReport &errorReport;
        MessageLoop &loop;
        WindowControl &window;
    };

    // What a suite or a benchmark puts in the place of the window's settings key and of od1's
    // dialog, in either build; what it does not give, the window has of its own.
    struct StandIns
    {
        SettingsKey *settings = nullptr;
        FileChooser *od1 = nullptr;
    };

    MainForm();
    MainForm(const MainForm &) = delete;
    MainForm &operator=(const MainForm &) = delete;

    // Takes the window's controls, every one of them, and its services, and connects the
    // controls' change notifications to their handlers (EventTable); once, when all of them
    // are made, before any handler runs. Throws std::logic_error when a control is missing
    // or the window was bound already.
    void bind(const Controls &controls, const Services &services);

    // Runs the command's handler, as its button's click does: whatever the handler lets
    // through goes to the error report, and the caller goes on.
    void execute(const CommandEntry &command) noexcept;

    void FormCreate();
    void FormShow();
    void FormClose();
    // The window was asked to close: saves the settings (a failure is reported, and the
    // window closes all the same) and says whether the window may close now. While a
    // playback runs it may not: the playback ends after the current word, and then the
    // window closes without saving again.
    bool closeRequested();
    // The session may be about to end, without a close (the session manager asks for the
    // program's data, the system asks whether it may end the session): saves the settings,
    // and the program goes on. A failure is not reported here: the end request that follows
    // saves again and reports it.
    void commitSettings();
    // The program is told to end from outside its window: a signal, the end of the session.
    // Saves the settings, unless the last commit saved these very values, and closes the
    // window, after the word on display when a playback runs. Only the first request counts:
    // the settings are saved once.
    void endRequested();
    bool isEnding() const { return m_ending; }

    void m1Change();
    void tbSpeedChange();

    void akOpenExecute();
    void akPlayExecute();
    void akPauseExecute();
    void akStopExecute();

    // Loads the file into the text box, then names it in the status bar.
    void openFile(const std::u16string &path);

    bool isPlaying() const { return m_playback.isPlaying(); }
    const PlaybackState &playbackState() const { return m_state; }

protected:
    ~MainForm() = default;

private:
    // As a control's notification or a command runs a handler: its failure is reported.
    void runReported(void (MainForm::*handler)()) noexcept;

    std::u16string_view text() override;
    int position() override;
    void setPosition(int position) override;
    void showWord(std::u16string_view word) override;
    void wait(int milliseconds) override;
    void pumpEvents() override;

    void restorePosition(int stored);
    void saveReported();

    // What a save writes.
    struct Settings
    {
        int speed;
        int position;
        bool operator==(const Settings &) const = default;
    };
    Settings settings() const;

    Controls m_controls{};
    std::optional<Services> m_services; // there once bound
    PlaybackState m_state;              // PosM, StopPressed and Delay
    Playback m_playback;
    Pacer m_pacer;
    bool m_closeSaved = false; // the close under way has saved: the one after the playback does not
    bool m_ending = false;
    std::optional<Settings> m_committed;
};

// The window's commands: name, caption, glyph in the image list, handler.
struct CommandEntry
{
    const char16_t *name;
    const char16_t *caption;
    int imageIndex;
    void (MainForm::*execute)();
};

inline constexpr CommandEntry CommandTable[] = {
    {u"akOpen", u"Open", 0, &MainForm::akOpenExecute},
    {u"akPlay", u"Play", 3, &MainForm::akPlayExecute},
    {u"akPause", u"Pause", 2, &MainForm::akPauseExecute},
    {u"akStop", u"Stop", 1, &MainForm::akStopExecute},
};

// The command of that name; none by that name throws (in a constant, it does not compile).
constexpr const CommandEntry &commandNamed(std::u16string_view name)
{
    for (const CommandEntry &command : CommandTable) {
        if (std::u16string_view(command.name) == name)
            return command;
    }
    throw std::invalid_argument("No command by that name");
}

// The window's buttons, left to right, each with the command it shows and executes.
struct ButtonEntry
{
    const char16_t *button;
    const CommandEntry *command;
};

inline constexpr ButtonEntry ButtonTable[] = {
    {u"btnOpen", &commandNamed(u"akOpen")},
    {u"btnStop", &commandNamed(u"akStop")},
    {u"SpeedButton1", &commandNamed(u"akPlay")},
    {u"SpeedButton2", &commandNamed(u"akPause")},
};

// Which control's change notification runs which handler; MainForm::bind connects them.
struct EventEntry
{
    std::variant<MemoControl * MainForm::Controls::*, TrackBarControl * MainForm::Controls::*> control;
    void (MainForm::*handler)();
};

inline constexpr EventEntry EventTable[] = {
    {&MainForm::Controls::m1, &MainForm::m1Change},
    {&MainForm::Controls::tbSpeed, &MainForm::tbSpeedChange},
    // The reading position's slider too: both sliders share the one change handler. It reads
    // only tbSpeed, so a move of tbM (each playback step among them) sets Delay and the speed
    // label again to what tbSpeed says, which changes them only before the window is first
    // shown.
    {&MainForm::Controls::tbM, &MainForm::tbSpeedChange},
};
