#pragma once

#include "AnsiCodePage.h"
#include "EventLoop.h"
#include "MainForm.h"
#include "Registry.h"
#include "TextFileReader.h"

// The services the window's handlers get from Qt, beside its controls.
struct ToolkitServices
{
    TextFileReader files;
    SystemAnsiCodePage ansiCodePage;
    TRegistry registry;
    EventLoop loop;

    MainForm::Toolkit toolkit(ErrorReport &report, WindowControl &window)
    {
        return {files, ansiCodePage, registry, report, loop, window};
    }
};
