#pragma once

// The open dialog, scripted, for every suite that gives the form or the window a chooser of
// its own: it answers with the path it was given, or as cancelled.

#include "Controls.h"

#include <functional>
#include <optional>
#include <string>

struct ScriptedChooser final : FileChooser
{
    std::optional<std::u16string> answer; // nothing: the user cancels
    std::function<void()> whenAsked;      // what happens while the dialog is open
    int asked = 0;

    std::optional<std::u16string> Execute() override
    {
        ++asked;
        if (whenAsked)
            whenAsked();
        return answer;
    }
};
