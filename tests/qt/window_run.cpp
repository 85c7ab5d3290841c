#include "Application.h"
#include "Fonts.h"
#include "Identity.h"
#include "OpenDialog.h"
#include "StyleManager.h"
#include "fmMain.h"

#include <QDir>
#include <QTimer>

#include <cstring>

// Runs the program's window once, as someone who starts Zorvane and closes it again. With
// the argument "open", the Open dialog is opened first, taken to another folder and cancelled.
int main(int argc, char *argv[])
{
    Application application(argc, argv);
    applyIdentity();
    Fonts::supplyMissingFonts();
    TStyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"));
    const bool openTheDialog = argc > 1 && std::strcmp(argv[1], "open") == 0;

    TForm8 Form8;
    Form8.show();
    QTimer::singleShot(0, &Form8, [&Form8, openTheDialog] {
        if (openTheDialog) {
            QTimer::singleShot(0, Form8.openDialog, [&Form8] {
                Form8.openDialog->setDirectory(QDir::rootPath());
                Form8.openDialog->reject();
            });
            Form8.akOpenExecute();
        }
        Form8.close();
    });
    return application.exec();
}
