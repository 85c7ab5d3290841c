#pragma once

#include "AnsiCodePage.h"
#include "EventLoop.h"
#include "MainForm.h"
#include "Registry.h"
#include "TextFileReader.h"

// The services the window's handlers get from the system, beside its controls.
struct ToolkitServices
{
    TextFileReader files;
    SystemAnsiCodePage ansiCodePage;
    TRegistry registry;
    EventLoop loop;

    // `settings` stands in for the registry when given.
    MainForm::Toolkit toolkit(ErrorReport &report, WindowControl &window, SettingsKey *settings)
    {
        return {files, ansiCodePage, settings != nullptr ? *settings : registry, report, loop, window};
    }
};
