#pragma once

#include "TextCapacity.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The faces of the window's controls and of the toolkit that the handlers touch. Each
// toolkit implements them on its own widgets; the tests implement them on plain values.

// A control with a change notification. The window's form says which handler each one runs
// (MainForm's EventTable); the toolkit's control runs it after the change, when its rules
// below say that it fires.
class ChangeNotifier
{
public:
    // What the notification runs from now on; an empty one runs nothing.
    virtual void setOnChange(std::function<void()> handler) = 0;

protected:
    ~ChangeNotifier() = default;
};

// A horizontal slider over integers. Setting the position stores it clamped into
// [Min, Max]; a maximum below the minimum is ignored (the text box may be empty); a
// maximum in range pulls the position into it. The change notification fires whenever
// the position really changes, whoever changed it, and only then. The tick interval
// changes nothing else.
class TrackBarControl : public ChangeNotifier
{
public:
    virtual int Position() const = 0;
    virtual void setPosition(int position) = 0;
    virtual int Min() const = 0;
    virtual int Max() const = 0;
    virtual void setMax(int maximum) = 0;
    virtual int Frequency() const = 0;
    virtual void setFrequency(int tickInterval) = 0;

protected:
    ~TrackBarControl() = default;
};

// The room inside a control for its text, in the control's pixels.
struct TextRoom
{
    int width = 0;
    int height = 0;
};

// A caption set smaller than the layout sets it, so that it shows whole (CaptionFit): its
// lines, in the label's face at a character height in the label's pixels. Where even that
// could not hold it all, the last line ends in an end mark.
struct FittedCaption
{
    int characterHeight = 0;
    std::vector<std::u16string> lines;
};

// A label, in the face the layout gives it; the caption is centred in the label's room.
class LabelControl
{
public:
    virtual std::u16string Caption() const = 0;
    // On one line, in the layout's face.
    virtual void setCaption(std::u16string_view caption) = 0;
    // Shown as `fitted` sets it; Caption() is still the whole caption.
    virtual void setFittedCaption(std::u16string_view caption, const FittedCaption &fitted) = 0;
    // Puts the caption on the screen before returning.
    virtual void repaintNow() = 0;

    // The measures a fitted caption is decided on, in the label's pixels: its room, the
    // layout's character height of its face, and a text on one line in that face at a
    // character height: how far it advances, and how high its line is.
    virtual TextRoom room() const = 0;
    virtual int layoutCharacterHeight() const = 0;
    virtual int textWidth(std::u16string_view text, int characterHeight) const = 0;
    virtual int lineHeight(std::u16string_view text, int characterHeight) const = 0;

protected:
    ~LabelControl() = default;
};

// The multi-line text box. Its text has CR LF line breaks; lengths count UTF-16 code
// units, a line break 2. The change notification fires whenever the text changes, typed,
// pasted or set.
class MemoControl : public ChangeNotifier
{
public:
    // The most the text box takes, however the text comes in: code units, lines, and code
    // units in one line. Each toolkit's text box has its own, from what it lays out fast.
    virtual TextCapacity capacity() const = 0;

    // Valid until the text changes.
    virtual std::u16string_view Text() const = 0;
    virtual std::size_t textLength() const = 0;
    // Replaces the whole text; a text equal to the current one is left alone and fires no
    // change notification.
    virtual void setText(std::u16string_view text) = 0;

protected:
    ~MemoControl() = default;
};

// A status bar with one simple panel.
class StatusBarControl
{
public:
    virtual std::u16string SimpleText() const = 0;
    virtual void setSimpleText(std::u16string_view text) = 0;

protected:
    ~StatusBarControl() = default;
};

// The open-file dialog: text files first, then all files; only existing files; "txt" added
// to a name typed without an extension; the working directory as it was afterwards. The
// full path of the file chosen, nothing when cancelled.
class FileChooser
{
public:
    virtual std::optional<std::u16string> Execute() = 0;

protected:
    ~FileChooser() = default;
};

// Reading a whole file, the way the system does it.
class TextFiles
{
public:
    // The file's bytes. Throws TextDecoding::cannotOpenFile when it cannot be opened or read
    // or is not a regular file, TextDecoding::textTooLarge when it has more than byteLimit.
    virtual std::string readFile(const std::u16string &path, std::size_t byteLimit) = 0;

protected:
    ~TextFiles() = default;
};

// The wait between two words, and the event pump between two steps.
class MessageLoop
{
public:
    using Clock = std::chrono::steady_clock;

    // The time the waits are measured in; a test keeps a clock of its own.
    virtual Clock::time_point now() { return Clock::now(); }
    // Returns at `time`, as closely as the system allows. Meanwhile the user's input waits for
    // processMessages() and no handler runs; only what assistive tools ask is answered (a
    // screen reader or a magnifier follows the window while it plays).
    virtual void sleepUntil(Clock::time_point time) = 0;
    // Handles every pending input and window message, which may run any handler, then
    // returns. A request to end the program met here is kept for the main loop.
    virtual void processMessages() = 0;
    // Around one playback: where fine waits cost the system something, only then.
    virtual void playbackStarting() {}
    virtual void playbackEnded() {}

protected:
    ~MessageLoop() = default;
};

// The window itself.
class WindowControl
{
public:
    // Asks the window to close, as its close box does.
    virtual void Close() = 0;

protected:
    ~WindowControl() = default;
};
