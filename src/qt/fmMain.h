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
// The handlers are the core's MainForm (src/core/form), written once for every build; this
// class is their Qt window. It lays the widgets out from fmMain.ui, hands them to MainForm,
// which connects their changes to its handlers, gives it Qt's services (QtToolkit: files,
// settings key, wait and pump) and runs the commands and the window's events.
//
// A word travels from m1 through the engine to lWord: Play hands the engine the form as
// its host; the engine reads m1's text (with CR LF line breaks) from the position tbM
// stands at, cuts out the next word, shows it in lWord, waits Delay, moves tbM past it and
// pumps events, in which Pause, Stop, typing, opening a file and moving tbSpeed all take
// effect.

#include "MainForm.h"
#include "QtToolkit.h"

#include <QWidget>

#include <memory>

class ActionList;
class Command;
class ImageList;
class OpenDialog;

namespace Ui {
class TForm8;
}

class TForm8 : public QWidget, private QtToolkit, public MainForm, private WindowControl
{
    Q_OBJECT

public:
    explicit TForm8(QWidget *parent = nullptr);
    ~TForm8() override;

    Ui::TForm8 &controls() { return *ui; }
    ActionList *ActionList1 = nullptr;
    ImageList *ImageList1 = nullptr;
    Command *akOpen = nullptr;
    Command *akPlay = nullptr;
    Command *akPause = nullptr;
    Command *akStop = nullptr;
    OpenDialog *openDialog = nullptr; // od1's dialog

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Close() override { close(); }

    void setUpCommands();
    Command *command(std::u16string_view name) const;
    void centreOnScreen();

    std::unique_ptr<Ui::TForm8> ui;
    bool m_shown = false;
};
