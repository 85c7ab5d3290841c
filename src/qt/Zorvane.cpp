#include "Application.h"
#include "Fonts.h"
#include "Identity.h"
#include "SessionEnd.h"
#include "StyleManager.h"
#include "fmMain.h"

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    // Every top-level window has its own task-bar entry here; there is nothing to ask for.
    applyIdentity();
    Fonts::supplyMissingFonts();
    TStyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"));

    TForm8 Form8;
    SessionEnd sessionEnd(Form8);
    Form8.show();
    return application.exec();
}
