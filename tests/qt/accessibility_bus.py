"""The main window as a screen reader meets it on the accessibility bus: one frame, "Zorvane".

Usage: accessibility_bus.py PROGRAM

Starts an X server and a D-Bus session of its own and runs itself again inside them, where it
starts the program with its accessibility always on and asks the bus for the program's top-level
objects. Exits 0 when the window is a frame named "Zorvane", 1 when it is not, and 77 (skipped)
where Xvfb, D-Bus, the accessibility bus or pyatspi is not to be had.
"""

import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

SKIP = 77
# A failure inside, told apart from an X server or a session that never started.
FAILED_INSIDE = 10


def outside(program):
    missing = [tool for tool in ("xvfb-run", "dbus-run-session", "dbus-send") if not shutil.which(tool)]
    if importlib.util.find_spec("pyatspi") is None:
        missing.append("pyatspi for " + sys.executable)
    if missing:
        print("skipped: no " + ", ".join(missing))
        return SKIP
    command = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "dbus-run-session", "--",
               sys.executable, os.path.abspath(__file__), "--inside", program]
    try:
        code = subprocess.run(command, timeout=90).returncode
    except subprocess.TimeoutExpired:
        print("the check did not finish within 90 s")
        return 1
    if code in (0, SKIP):
        return code
    if code == FAILED_INSIDE:
        return 1
    print(f"skipped: the X server or the D-Bus session did not start (exit code {code})")
    return SKIP


def top_level_objects(program_process, seconds):
    """The roles and names of the program's top-level objects, once it is on the bus."""
    import pyatspi

    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if program_process.poll() is not None:
            raise RuntimeError(f"the program ended with exit code {program_process.returncode}")
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.get_process_id() == program_process.pid:
                objects = [(child.getRoleName(), child.name) for child in application]
                # The window registers after the application does.
                if objects:
                    return objects
        time.sleep(0.25)
    return None


def inside(program):
    # The session bus hands out the accessibility bus; without it there is nothing to ask.
    address = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                              "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                             capture_output=True, text=True, timeout=30)
    if address.returncode != 0:
        print("skipped: no accessibility bus: " + address.stderr.strip())
        return SKIP

    with tempfile.TemporaryDirectory() as settings:
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           XDG_CONFIG_HOME=settings)
        program_process = subprocess.Popen([program], env=environment)
        try:
            objects = top_level_objects(program_process, 30)
        finally:
            program_process.terminate()
            try:
                program_process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                program_process.kill()
                program_process.wait()

    if objects is None:
        print("the program's window never appeared on the accessibility bus")
        return FAILED_INSIDE
    print("top-level objects:", objects)
    if objects != [("frame", "Zorvane")]:
        print('expected one frame named "Zorvane"')
        return FAILED_INSIDE
    return 0


def main(arguments):
    if len(arguments) == 1:
        return outside(arguments[0])
    if len(arguments) == 2 and arguments[0] == "--inside":
        try:
            return inside(arguments[1])
        except Exception:
            traceback.print_exc()
            return FAILED_INSIDE
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
