#pragma once

#include "EventLoop.h"
#include "MainForm.h"
#include "TRegistry.h"
#include "TextDecoding.h"
#include "TextFileReader.h"

// The services the window's handlers get from Qt, beside its controls.
struct QtToolkit
{
    TextFileReader files;
    TextDecoding::Windows1252 ansiCodePage;
    TRegistry registry;
    EventLoop loop;

    MainForm::Toolkit toolkit(ErrorReport &report, WindowControl &window)
    {
        return {files, ansiCodePage, registry, report, loop, window};
    }
};
