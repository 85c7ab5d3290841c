"""The program on a Wayland desktop that has no X server: started on a headless weston with no
DISPLAY and no Qt platform named, as a desktop starts it, its window comes up natively on
Wayland, and a close from the compositor ends the program as the close box does.

Usage: wayland_window.py PROGRAM APP_ID

Starts weston with its headless backend in a runtime folder of its own, and the program with
its settings in a scratch folder. The program reaches weston through a relay in this script,
which reads the requests it makes and, once the window is up, sends the window the close that a
compositor sends when its close box is clicked: weston's own shell has no way to ask for one.

Exits 0 when the program makes an xdg-shell toplevel with the app id APP_ID (the desktop entry's)
and the title "Zorvane", draws it, and after the close ends by itself with exit code 0 and its
settings saved; 1 when not, or when weston is not there to start it on.
"""

import array
import contextlib
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

WESTON_SOCKET = "zorvane-weston"
RELAY_SOCKET = "zorvane-relay"

# The requests and events of the Wayland core and xdg-shell that the relay follows, by opcode.
DISPLAY_ID = 1
DISPLAY_ERROR = 0
DISPLAY_GET_REGISTRY = 1
REGISTRY_BIND = 0
WM_BASE_GET_XDG_SURFACE = 2
XDG_SURFACE_GET_TOPLEVEL = 1
XDG_SURFACE_ACK_CONFIGURE = 4
TOPLEVEL_SET_TITLE = 2
TOPLEVEL_SET_APP_ID = 3
TOPLEVEL_CLOSE = 1
SURFACE_ATTACH = 1
SURFACE_COMMIT = 6
# At most 28 file descriptors go with one message.
DESCRIPTOR_SPACE = socket.CMSG_SPACE(28 * array.array("i").itemsize)


def within(seconds, condition):
    """Whether the condition holds before the seconds are over, asked every 50 ms."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def split_messages(buffer):
    """The whole messages at the start of a buffer, as (object, opcode, arguments), their
    bytes, and the rest of the buffer."""
    found = []
    whole = 0
    while len(buffer) - whole >= 8:
        target, word = struct.unpack_from("=II", buffer, whole)
        size = word >> 16
        if size < 8 or len(buffer) - whole < size:
            break
        found.append((target, word & 0xFFFF, buffer[whole + 8:whole + size]))
        whole += size
    return found, buffer[:whole], buffer[whole:]


def string_at(arguments, offset):
    """A string argument, and the offset after it."""
    (length,) = struct.unpack_from("=I", arguments, offset)
    text = arguments[offset + 4:offset + 4 + max(length - 1, 0)].decode("utf-8", "replace")
    return text, offset + 4 + (length + 3) // 4 * 4


def first_word(arguments):
    return struct.unpack_from("=I", arguments)[0]


class Window:
    """What the program's requests tell of its window: the objects that lead to it, its title
    and app id, and whether it has been drawn; and the errors weston reported."""

    def __init__(self):
        self.registries = set()
        self.wm_bases = set()
        self.xdg_surfaces = {}  # xdg_surface: its wl_surface
        self.toplevel = None
        self.xdg_surface = None
        self.title = None
        self.app_id = None
        self.configured = False
        self.attached = False
        self.drawn = False
        self.errors = []

    def request(self, target, opcode, arguments):
        if target == DISPLAY_ID and opcode == DISPLAY_GET_REGISTRY:
            self.registries.add(first_word(arguments))
        elif target in self.registries and opcode == REGISTRY_BIND:
            interface, offset = string_at(arguments, 4)
            if interface == "xdg_wm_base":
                self.wm_bases.add(struct.unpack_from("=I", arguments, offset + 4)[0])
        elif target in self.wm_bases and opcode == WM_BASE_GET_XDG_SURFACE:
            new_id, surface = struct.unpack_from("=II", arguments)
            self.xdg_surfaces[new_id] = surface
        elif target in self.xdg_surfaces and opcode == XDG_SURFACE_GET_TOPLEVEL:
            self.toplevel, self.xdg_surface = first_word(arguments), target
        elif self.toplevel is not None:
            self.toplevel_request(target, opcode, arguments)

    def toplevel_request(self, target, opcode, arguments):
        if target == self.toplevel and opcode == TOPLEVEL_SET_TITLE:
            self.title = string_at(arguments, 0)[0]
        elif target == self.toplevel and opcode == TOPLEVEL_SET_APP_ID:
            self.app_id = string_at(arguments, 0)[0]
        elif target == self.xdg_surface and opcode == XDG_SURFACE_ACK_CONFIGURE:
            self.configured = True
        elif target == self.xdg_surfaces[self.xdg_surface] and opcode == SURFACE_ATTACH:
            self.attached = first_word(arguments) != 0
        elif target == self.xdg_surfaces[self.xdg_surface] and opcode == SURFACE_COMMIT:
            self.drawn = self.drawn or (self.configured and self.attached)

    def event(self, target, opcode, arguments):
        if target == DISPLAY_ID and opcode == DISPLAY_ERROR:
            self.errors.append(string_at(arguments, 8)[0])


class Relay:
    """Passes whole messages, with the file descriptors that come with them, from each
    connection made to it to weston and back, showing them to a Window on the way; and sends
    the program an event of its own between two of weston's."""

    def __init__(self, listening, weston_path, window):
        self.listening = listening
        self.weston_path = weston_path
        self.window = window
        self.window_lock = threading.Lock()
        # Held while a message goes to the program, so that one goes whole before another.
        self.sending_lock = threading.Lock()
        self.program = None
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while True:
            try:
                program, _ = self.listening.accept()
            except OSError:
                return
            weston = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            weston.connect(self.weston_path)
            with self.sending_lock:
                # The program's first connection is its window's; Qt makes no other.
                if self.program is None:
                    self.program = program
            threading.Thread(target=self.pass_on, args=(program, weston, self.window.request), daemon=True).start()
            threading.Thread(target=self.pass_on, args=(weston, program, self.window.event), daemon=True).start()

    def pass_on(self, source, target, read):
        pending = b""
        descriptors = array.array("i")
        try:
            while True:
                data, ancillary, _flags, _address = source.recvmsg(65536, DESCRIPTOR_SPACE)
                if not data:
                    break
                for level, kind, payload in ancillary:
                    if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                        descriptors.frombytes(payload[:len(payload) - len(payload) % descriptors.itemsize])
                found, whole, pending = split_messages(pending + data)
                if not whole:
                    continue
                # A descriptor goes no later than the message it comes with.
                extra = [(socket.SOL_SOCKET, socket.SCM_RIGHTS, descriptors)] if descriptors else []
                with self.sending_lock if target is self.program else contextlib.nullcontext():
                    sent = target.sendmsg([whole], extra)
                    target.sendall(whole[sent:])
                with self.window_lock:
                    for message in found:
                        read(*message)
                for descriptor in descriptors:
                    os.close(descriptor)
                descriptors = array.array("i")
        except OSError:
            pass
        finally:
            for end in (source, target):
                try:
                    end.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass

    def seen(self, condition):
        with self.window_lock:
            return condition(self.window)

    def send_to_program(self, target, opcode):
        """Sends the program an event with no arguments, between two of weston's messages."""
        with self.sending_lock:
            self.program.sendall(struct.pack("=II", target, (8 << 16) | opcode))


def start_weston(runtime, log):
    """Weston on its headless backend, its socket ready; None if it did not start."""
    command = ["weston", "--backend=headless-backend.so", "--shell=desktop-shell.so", f"--socket={WESTON_SOCKET}",
               "--no-config", "--idle-time=0", f"--log={log}"]
    environment = {name: value for name, value in os.environ.items()
                   if name not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET")}
    environment["XDG_RUNTIME_DIR"] = runtime
    # In a process group of its own, with the helpers it starts.
    weston = subprocess.Popen(command, env=environment, start_new_session=True,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def ready():
        if weston.poll() is not None:
            return True
        probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            probe.connect(os.path.join(runtime, WESTON_SOCKET))
            return True
        except OSError:
            return False
        finally:
            probe.close()

    if not within(30, ready) or weston.poll() is not None:
        stop(weston)
        return None
    return weston


def stop(process):
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


def start_program(program, runtime, settings):
    """The program as a Wayland desktop starts it: no X server, no Qt platform named."""
    environment = {name: value for name, value in os.environ.items()
                   if name not in ("DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_SOCKET")}
    environment.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=RELAY_SOCKET, XDG_SESSION_TYPE="wayland",
                       XDG_CONFIG_HOME=settings)
    # Under the leak checker: Qt's Wayland platform never destroys its handles of some of the
    # compositor's globals (wl_compositor, wl_subcompositor, zxdg_output_manager_v1), which the
    # Wayland library made; the program's exit code must not depend on them.
    suppressions = os.path.join(runtime, "leaks.supp")
    with open(suppressions, "w", encoding="utf-8") as file:
        file.write("leak:libwayland-client.so\n")
    given = environment.get("LSAN_OPTIONS")
    environment["LSAN_OPTIONS"] = (given + ":" if given else "") + "suppressions=" + suppressions
    return subprocess.Popen([program], env=environment, start_new_session=True)


def window_answers(relay, program_process, app_id, settings):
    """The window's coming up and its close; the failures found, as sentences."""
    up = within(30, lambda: program_process.poll() is not None or relay.seen(lambda window: window.drawn))
    if program_process.poll() is not None:
        return [f"the program ended with exit code {program_process.returncode} before its window was drawn"]
    window = relay.window
    if not up:
        return [f"no window was drawn within 30 s: toplevel {window.toplevel}, configured {window.configured}"]
    failures = []
    print(f"the window is up on Wayland: title {window.title!r}, app id {window.app_id!r}")
    if window.app_id != app_id:
        failures.append(f"the window's app id is {window.app_id!r}, not the desktop entry's {app_id!r}")
    if window.title != "Zorvane":
        failures.append(f"the window's title is {window.title!r}")

    relay.send_to_program(window.toplevel, TOPLEVEL_CLOSE)
    try:
        code = program_process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        return failures + ["the program did not end within 20 s of the close"]
    print(f"after the close the program ended with exit code {code}")
    if code != 0:
        failures.append(f"the program ended with exit code {code}")
    saved = os.path.join(settings, "Tavrik", "Zorvane.conf")
    lines = open(saved, encoding="utf-8").read().split("\n") if os.path.exists(saved) else []
    if "Speed=200" not in lines or "Position=1" not in lines:
        failures.append(f"the close did not save the settings: {saved} holds {lines}")
    return failures


def run(program, app_id, folder):
    runtime = os.path.join(folder, "runtime")
    settings = os.path.join(folder, "settings")
    os.mkdir(runtime, 0o700)
    os.mkdir(settings)
    weston = start_weston(runtime, os.path.join(folder, "weston.log"))
    if weston is None:
        print("weston did not start:")
        print(open(os.path.join(folder, "weston.log"), encoding="utf-8", errors="replace").read())
        return ["weston did not start"]
    listening = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listening.bind(os.path.join(runtime, RELAY_SOCKET))
    listening.listen()
    relay = Relay(listening, os.path.join(runtime, WESTON_SOCKET), Window())
    program_process = start_program(program, runtime, settings)
    try:
        failures = window_answers(relay, program_process, app_id, settings)
    finally:
        stop(program_process)
        listening.close()
        stop(weston)
    return failures + [f"weston reported an error of the protocol: {error}" for error in relay.window.errors]


def main(arguments):
    if len(arguments) != 2:
        print(__doc__)
        return 2
    if shutil.which("weston") is None:
        print("no weston to start the program on: scripts/setup.sh installs it")
        return 1
    with tempfile.TemporaryDirectory() as folder:
        failures = run(*arguments, folder)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
