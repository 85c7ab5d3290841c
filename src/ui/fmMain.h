#pragma once

// The main window and everything the user touches.
//
//   lWord    the word display: one word at a time, large, at a fixed place
//   tbM      the reading position: a slider over the text's code units, 1..length
//   m1       the text box: typed, pasted or opened text
//   tbSpeed  the speed, 200..1000 words per minute, shown in lWPM
//   buttons  Open, Stop, Play, Pause, each bound to a command of ActionList1
//   sb1      the status bar: the name of the last opened file
//
// A word travels from m1 through the engine to lWord: Play hands the engine this
// window as its host; the engine reads m1's text (with CR LF line breaks) from the
// position tbM stands at, cuts out the next word, shows it in lWord, waits Delay,
// moves tbM past it and pumps events, in which Pause, Stop, typing, opening a file
// and moving tbSpeed all take effect.

#include "Playback.h"

#include <QWidget>

#include <functional>
#include <memory>

class ActionList;
class Command;
class ImageList;
class QFileDialog;

namespace Ui {
class TForm8;
}

class TForm8 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm8(QWidget *parent = nullptr);
    ~TForm8() override;

    Ui::TForm8 &controls() { return *ui; }
    ActionList *ActionList1 = nullptr;
    ImageList *ImageList1 = nullptr;
    QFileDialog *od1 = nullptr;
    Command *akOpen = nullptr;
    Command *akPlay = nullptr;
    Command *akPause = nullptr;
    Command *akStop = nullptr;

    // Asks the user for the file to open; an empty result means cancelled.
    // Tests replace it to choose a file without the modal dialog.
    std::function<QString()> chooseFile;

    void akOpenExecute();
    void akPlayExecute();
    void akPauseExecute();
    void akStopExecute();

    void openFile(const QString &path);
    bool isPlaying() const;
    static const PlaybackState &playbackState();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    class Host;

    void FormCreate();
    void FormShow();
    void FormClose();
    void m1Change();
    void tbSpeedChange();

    void setUpCommands();
    void setUpFileDialog();
    QString runFileDialog();
    void centreOnScreen();

    std::unique_ptr<Ui::TForm8> ui;
    std::unique_ptr<Host> m_host;
    Playback m_playback;
    bool m_shown = false;
    bool m_closeWhenStopped = false;
};
