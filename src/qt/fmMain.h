#pragma once

// The Qt window TForm8: the core's MainForm (its parts, handlers and wiring are pictured in
// MainForm.h) on the Qt layer (zorvane_qt).
//
//   Zorvane.cpp       Application (the error report), the style, TForm8, SessionEnd;
//                     exec()
//   TForm8            lays fmMain.ui's widgets out (TrackBar, WordLabel, Label, Memo,
//                     SpeedButton, StatusBar) and binds them and its services to MainForm,
//                     which connects their changes; builds ActionList1's Commands from
//                     CommandTable
//   SystemServices.h  the services it hands MainForm: TextFileReader, SystemAnsiCodePage,
//                     TRegistry, EventLoop
//   Qt's events       showEvent runs FormShow, closeEvent closeRequested, a SpeedButton's
//                     click its Command's handler; the engine's pump is EventLoop

#include "MainForm.h"
#include "SystemServices.h"

#include <QWidget>

#include <memory>

class ActionList;
class Command;
class ImageList;
class OpenDialog;

namespace Ui {
class TForm8;
}

class TForm8 : public QWidget, public MainForm, private WindowControl
{
    Q_OBJECT

public:
    using StandIns = MainForm::StandIns;

    TForm8()
        : TForm8(StandIns{})
    {
    }
    explicit TForm8(const StandIns &standIns);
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

    SystemServices m_system;
    std::unique_ptr<Ui::TForm8> ui;
    bool m_shown = false;
};
