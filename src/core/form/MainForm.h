#pragma once

#include "Controls.h"
#include "ErrorReport.h"
#include "Pacer.h"
#include "Playback.h"
#include "PlaybackHost.h"
#include "SettingsKey.h"
#include "TextDecoding.h"

#include <optional>
#include <string>

// The main window's handlers, written once for every toolkit. The toolkit's window class
// derives from MainForm, points the controls below at its widgets, binds its services and
// calls the handlers from its events; the handlers reach the window only through the
// faces in Controls.h.
class MainForm : private PlaybackHost
{
public:
    // The controls the handlers touch, named as in the window's layout.
    TrackBarControl *tbM = nullptr;     // the reading position
    TrackBarControl *tbSpeed = nullptr; // words per minute
    LabelControl *lWord = nullptr;      // the word display
    LabelControl *lWPM = nullptr;       // the speed label
    MemoControl *m1 = nullptr;          // the text box
    StatusBarControl *sb1 = nullptr;
    FileChooser *od1 = nullptr; // tests may point it at a chooser of their own

    // What else the handlers need from the toolkit.
    struct Toolkit
    {
        TextFiles &files;
        const TextDecoding::AnsiCodePage &ansiCodePage;
        SettingsKey &registry;
        ErrorReport &errorReport;
        MessageLoop &loop;
        WindowControl &window;
    };

    explicit MainForm(const Toolkit &toolkit);
    MainForm(const MainForm &) = delete;
    MainForm &operator=(const MainForm &) = delete;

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

    Toolkit m_toolkit;
    PlaybackState m_state; // PosM, StopPressed and Delay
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
