"""The main window as a screen reader meets it on the accessibility bus: one frame, "Zorvane",
whose text box is named by its label and takes what is typed at once, and that answers while
it plays.

Usage: accessibility_bus.py PROGRAM

Runs on the X server of DISPLAY (CTest's fixture x_server gives it one). Starts a D-Bus session
of its own and runs itself again inside it, where it starts the program with its accessibility
always on and asks the bus for the program's top-level objects. It looks for the text box by its
label, asks what labels it and types into the window through the X server. Then it plays a text
at 200 words per minute as a screen reader would, through the bus: it fills the text box, presses
Play, asks the word display for its word and its place over and over while the words go by
(printing how long each answer took), and presses Pause.

Exits 0 when the window is a frame named "Zorvane", its text box is named and labelled by the
label "Load or paste your text here" and gets the letters typed at once, the Press of Play returns
while the words are still going by, the questions are answered within half a word's time (the
median: the bound holds on a slow machine, and without the answers in the wait they take most of
a word) and Pause stops the words; 1 when not, and where the X server, D-Bus, the accessibility
bus or pyatspi is not to be had: the test command installs them all.
"""

import importlib.util
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import traceback


def outside(program):
    missing = [tool for tool in ("dbus-run-session", "dbus-send") if not shutil.which(tool)]
    if importlib.util.find_spec("pyatspi") is None:
        missing.append("pyatspi for " + sys.executable)
    if missing:
        print("no " + ", ".join(missing) + " (scripts/setup.sh installs them)")
        return 1
    if not os.environ.get("DISPLAY"):
        print("no X server: DISPLAY is not set (CTest runs the check on its fixture's)")
        return 1
    command = ["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), "--inside", program]
    try:
        code = subprocess.run(command, timeout=90).returncode
    except subprocess.TimeoutExpired:
        print("the check did not finish within 90 s")
        return 1
    if code != 0:
        print(f"the check in its D-Bus session ended with exit code {code}")
    return 0 if code == 0 else 1


# The label above the text box, which names it.
TEXT_LABEL = "Load or paste your text here"
# At 200 words per minute each word shows for 300 ms.
WORD_SECONDS = 0.3
WORDS = " ".join(f"word{number:03d}" for number in range(1, 201))


def program_on_bus(program_process, seconds):
    """The program's application object, once its window is on the bus."""
    import pyatspi

    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if program_process.poll() is not None:
            raise RuntimeError(f"the program ended with exit code {program_process.returncode}")
        for application in pyatspi.Registry.getDesktop(0):
            # The window registers after the application does.
            if (application is not None and application.get_process_id() == program_process.pid
                    and application.childCount > 0):
                return application
        time.sleep(0.25)
    return None


def control(window, role, name=None, description=None):
    import pyatspi

    found = pyatspi.findDescendant(window, lambda accessible: accessible.getRoleName() == role
                                   and (name is None or accessible.name == name)
                                   and (description is None or accessible.description == description))
    if found is None:
        raise RuntimeError(f"no {role} {name or description!r} in the window")
    return found


def within(seconds, condition):
    """Whether the condition holds before the seconds are over, asked every 50 ms."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def text_box_answers(window):
    """The text box as the window opens: its name, its label and the first keys typed; the
    failures found, as sentences."""
    import pyatspi

    box = control(window, "text", TEXT_LABEL)
    failures = []
    labels = [(relation.getTarget(index).getRoleName(), relation.getTarget(index).name)
              for relation in box.getRelationSet() if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for index in range(relation.getNTargets())]
    if labels != [("label", TEXT_LABEL)]:
        failures.append(f"the text box is labelled by {labels}, not by its label")
    # Key presses of the X server, which go where the window's keyboard focus is. (With no
    # window manager the window is never made active, and so no control has the focused state.)
    for letter in "abc":
        pyatspi.Registry.generateKeyboardEvent(ord(letter), None, pyatspi.KEY_SYM)
    if not within(10, lambda: box.queryText().getText(0, -1) == "abc"):
        failures.append(f"the letters typed did not go into the text box: it holds "
                        f"{box.queryText().getText(0, -1)!r}")
    return failures


def press(button):
    """Runs the button's Press action; the seconds the call took."""
    action = button.queryAction()
    index = [action.getName(i) for i in range(action.nActions)].index("Press")
    start = time.monotonic()
    action.doAction(index)
    return time.monotonic() - start


def timed(question):
    start = time.monotonic()
    answer = question()
    return answer, time.monotonic() - start


def playback_answers(window):
    """Plays the text through the bus; the failures found, as sentences."""
    import pyatspi

    word = control(window, "label", description="The word being read")
    box = control(window, "text", TEXT_LABEL)
    box.queryEditableText().setTextContents(WORDS)
    if box.queryText().getText(0, -1) != WORDS:
        return ["the text box does not read back the text set on the bus"]
    if control(window, "slider", "Words per minute").queryValue().currentValue != 200:
        return ["the speed is not 200 words per minute"]

    failures = []
    questions = [lambda: word.name, lambda: word.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)]
    idle = [timed(questions[number % 2])[1] for number in range(20)]
    print(f"{len(idle)} questions before Play: median {statistics.median(idle) * 1000:.1f} ms")
    try:
        took = press(control(window, "push button", "Play"))
    except Exception as error:  # pyatspi's GError: the call timed out while the window played
        return [f"the Press of Play got no answer: {error}"]
    print(f"the Press of Play returned in {took * 1000:.1f} ms")
    # For eight words' time, one question after the other: the words must go by meanwhile,
    # or the press waited for the playback.
    shown = []
    answers = []
    end = time.monotonic() + 8 * WORD_SECONDS
    while time.monotonic() < end or len(answers) < 10:
        answer, seconds = timed(questions[len(answers) % 2])
        if len(answers) % 2 == 0 and answer not in shown:
            shown.append(answer)
        answers.append(seconds)
    # And one at a time, as a magnifier asks when the words change: each on its own, at no
    # steady rhythm.
    spaced = []
    for number in range(20):
        time.sleep(random.uniform(0.06, 0.14))
        spaced.append(timed(questions[number % 2])[1])
    for kind, times in (("one after the other", answers), ("apart", spaced)):
        median = statistics.median(times)
        print(f"{len(times)} questions {kind} while playing at 200 words per minute: median {median * 1000:.1f} ms, "
              f"longest {max(times) * 1000:.1f} ms")
        if median > WORD_SECONDS / 2:
            failures.append(f"the median answer {kind} took {median * 1000:.0f} ms, more than half a word's time")
    print(f"words seen while asking: {len(shown)}")
    if len([name for name in shown if name.startswith("word")]) < 3:
        failures.append(f"the words did not go by while the questions were answered: {shown}")

    start = time.monotonic()
    nodes = sum(1 for _ in walk(window))
    print(f"a walk of the window's tree ({nodes} objects, names and roles) took "
          f"{(time.monotonic() - start) * 1000:.0f} ms while playing")

    position = control(window, "slider", "Reading position").queryValue()
    press(control(window, "push button", "Pause"))
    # The press returns once Pause has taken effect: the word on display stays, and the
    # reading position moves past it at most once more, when its time is over.
    paused = word.name
    after_pause = watch_until_still(lambda: (word.name, position.currentValue), 2 * WORD_SECONDS, 10)
    if after_pause is None:
        failures.append("the words went on after Pause: they were still changing 10 s later")
    else:
        words_seen = {shown_word for shown_word, _ in after_pause}
        positions_seen = {place for _, place in after_pause}
        if words_seen != {paused}:
            failures.append(f"the words went on after Pause: {paused} was followed by {sorted(words_seen - {paused})}")
        if len(positions_seen) > 2:
            failures.append(f"the reading position went on after Pause: {sorted(positions_seen)}")
    if paused == WORDS.split()[-1]:
        failures.append("the playback was over before Pause: Play's press waited for it")
    return failures


def watch_until_still(read, still_seconds, deadline_seconds):
    """Reads `read()` over and over until its value has not changed for `still_seconds` (longer
    than a playback leaves any of them unchanged); every value seen, or None when it was still
    changing at the deadline."""
    seen = [read()]
    changed = start = time.monotonic()
    while time.monotonic() - changed < still_seconds:
        if time.monotonic() - start > deadline_seconds:
            return None
        time.sleep(0.02)
        value = read()
        if value != seen[-1]:
            seen.append(value)
            changed = time.monotonic()
    return seen


def walk(accessible):
    yield accessible.getRoleName(), accessible.name
    for child in accessible:
        if child is not None:
            yield from walk(child)


def inside(program):
    # The session bus hands out the accessibility bus; without it there is nothing to ask.
    address = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                              "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                             capture_output=True, text=True, timeout=30)
    if address.returncode != 0:
        print("no accessibility bus: " + address.stderr.strip())
        return 1

    with tempfile.TemporaryDirectory() as settings:
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           XDG_CONFIG_HOME=settings)
        program_process = subprocess.Popen([program], env=environment)
        try:
            application = program_on_bus(program_process, 30)
            objects = None if application is None else [(child.getRoleName(), child.name) for child in application]
            failures = [] if objects != [("frame", "Zorvane")] else (text_box_answers(application[0])
                                                                      + playback_answers(application[0]))
        finally:
            program_process.terminate()
            try:
                program_process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                program_process.kill()
                program_process.wait()

    if objects is None:
        print("the program's window never appeared on the accessibility bus")
        return 1
    print("top-level objects:", objects)
    if objects != [("frame", "Zorvane")]:
        print('expected one frame named "Zorvane"')
        return 1
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def main(arguments):
    if len(arguments) == 1:
        return outside(arguments[0])
    if len(arguments) == 2 and arguments[0] == "--inside":
        try:
            return inside(arguments[1])
        except Exception:
            traceback.print_exc()
            return 1
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
