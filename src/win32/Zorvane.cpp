/*
 * Sets per-monitor density awareness and loads the common control classes before any window
 * exists, then shows the main window and runs its message loop until it returns.
 */
#include "Application.h"
#include "Dpi.h"
#include "StyleManager.h"
#include "fmMain.h"

#include <windows.h>

#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    Dpi::becomeAwarePerMonitor();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    Application::setTitle(u"Zorvane");
    TStyleManager::TrySetStyle(u"Smokey Quartz Kamri");

    TForm8 Form8;
    Form8.Show(showCommand);
    return Form8.messageLoop().run();
}
