#pragma once

#include "AnsiCodePage.h"
#include "EventLoop.h"
#include "Registry.h"
#include "TextFileReader.h"

// The services the window's handlers get from Qt beside its controls (MainForm::Services):
// the window holds them, and hands them to MainForm with the error report and itself.
struct SystemServices
{
    TextFileReader files;
    SystemAnsiCodePage ansiCodePage;
    TRegistry registry;
    EventLoop loop;
};
