"""Does the reader read at the speed they set, as the screen shows it? Runs a pacing benchmark
and times each new word from the X server's own account of when the word display's pixels
changed, which is what the reader sees; the benchmark times its paints from inside the program.

Usage: screen_pacing.py BENCHMARK [ARGUMENT...]

    screen_pacing.py build-test/bench/bench_pacing 500 1000 200
    screen_pacing.py wine build-windows-test/bench/bench_pacing_win32.exe 500 1000 200

Runs on the X display in DISPLAY (Xvfb will do), which needs the DAMAGE extension. The
benchmark is started with PACING_SCREEN=1: it then says where its word display stands on the
screen and waits for a line on its standard input before each speed, and after its figures
for a speed until this has looked at the screen a last time. After the benchmark's own
line for a speed this prints one for the screen: the effective speed as a ratio to the set one,
the first gap (from the run's first word to its second), and the 50th and 99th percentile of
the gaps, all in the server's milliseconds, and how many words it did not see (a word that the
next replaced before the watcher looked, on a busy machine).
"""

import ctypes
import os
import select
import subprocess
import sys

DAMAGE_REPORT_RAW_RECTANGLES = 0
Z_PIXMAP = 2
ALL_PLANES = (1 << 64) - 1


class DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                ("level", ctypes.c_int), ("more", ctypes.c_int), ("timestamp", ctypes.c_ulong),
                ("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort)]


class Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]


class Screen:
    """The root window of the X display, and the damage done to it."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.damage = ctypes.CDLL("libXdamage.so.1")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(Image)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.POINTER(Image)]
        for name in ("XConnectionNumber", "XPending", "XSync", "XNextEvent"):
            getattr(self.x11, name).argtypes = [ctypes.c_void_p] + ([ctypes.c_int] if name == "XSync" else
                                                                    [ctypes.c_void_p] if name == "XNextEvent" else [])
        self.damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                      ctypes.POINTER(ctypes.c_int)]
        self.damage.XDamageCreate.restype = ctypes.c_ulong
        self.damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]

        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display " + os.environ.get("DISPLAY", "(DISPLAY is not set)"))
        self.root = self.x11.XDefaultRootWindow(self.display)
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not self.damage.XDamageQueryExtension(self.display, ctypes.byref(event_base), ctypes.byref(error_base)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.damage_notify = event_base.value
        self.damage.XDamageCreate(self.display, self.root, DAMAGE_REPORT_RAW_RECTANGLES)
        self.event = ctypes.create_string_buffer(192)  # the size of an XEvent
        self.x11.XSync(self.display, 0)

    def fileno(self):
        return self.x11.XConnectionNumber(self.display)

    def damaged(self):
        """The damage reported so far: (server milliseconds, x, y, width, height) for each."""
        reports = []
        while self.x11.XPending(self.display):
            self.x11.XNextEvent(self.display, self.event)
            notify = DamageNotify.from_buffer(self.event)
            if notify.type == self.damage_notify:
                reports.append((notify.timestamp, notify.x, notify.y, notify.width, notify.height))
        return reports

    def sync(self):
        self.x11.XSync(self.display, 0)

    def pixels(self, rect):
        x, y, width, height = rect
        image = self.x11.XGetImage(self.display, self.root, x, y, width, height, ALL_PLANES, Z_PIXMAP)
        if not image:
            raise RuntimeError("cannot read the word display's pixels")
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
        self.x11.XDestroyImage(image)
        return data


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p * len(ordered)))]


def report(speed, words, times):
    """The figures of one speed. A watcher slowed down by a busy machine may miss a word that
    was soon replaced; the first word and the last stay long enough to be seen, so the span
    between them and the benchmark's count of words give the effective speed all the same."""
    if len(times) < 3:
        print(f"screen     {speed:5d} wpm  only {len(times)} words reached the screen")
        return
    gaps = [later - earlier for earlier, later in zip(times, times[1:])]
    effective = (words - 1) * 60000 / (times[-1] - times[0])
    print(f"screen     {speed:5d} wpm  words {len(times):5d}  effective/set {effective / speed:.5f}  "
          f"first gap {gaps[0]:4d} ms  p50 {percentile(gaps, 0.5):4d} ms  p99 {percentile(gaps, 0.99):4d} ms"
          + ("" if len(times) == words else f"  ({words - len(times)} words not seen)"))


class Run:
    """The words of one speed, each at the moment it reached the screen."""

    def __init__(self, speed, shown):
        self.speed = speed
        self.shown = shown
        self.times = []

    def look(self, screen, rect, timestamp):
        now = screen.pixels(rect)
        if now != self.shown:
            self.shown = now
            self.times.append(timestamp)


def look_at_damage(screen, run, rect):
    # Reading the pixels takes a round trip, in which more damage may come in.
    while run is not None:
        reports = screen.damaged()
        if not reports:
            return
        for timestamp, *area in reports:
            if overlaps(area, rect):
                run.look(screen, rect, timestamp)


def watch(command):
    screen = Screen()
    benchmark = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 env=dict(os.environ, PACING_SCREEN="1"))
    output = b""
    rect = None
    run = None
    while True:
        readable, _, _ = select.select([screen, benchmark.stdout], [], [])
        if screen in readable:
            if run is None:
                screen.damaged()
            look_at_damage(screen, run, rect)
        if benchmark.stdout not in readable:
            continue
        chunk = os.read(benchmark.stdout.fileno(), 65536)
        if not chunk:
            break
        output += chunk
        while b"\n" in output:
            line, output = output.split(b"\n", 1)
            line = line.decode(errors="replace").rstrip("\r")
            if line.startswith("screen: word display at "):
                rect = tuple(int(value) for value in line.split()[4:8])
            elif line.startswith("screen: ready for "):
                screen.sync()
                screen.damaged()
                run = Run(int(line.split()[3]), screen.pixels(rect))
                screen.damaged()
                benchmark.stdin.write(b"\n")
                benchmark.stdin.flush()
            else:
                print(line, flush=True)
                if run is not None and "effective/set" in line:
                    # Whatever the program drew before it printed has reached the server by now.
                    screen.sync()
                    look_at_damage(screen, run, rect)
                    report(run.speed, int(line.split("words")[1].split()[0]), run.times)
                    run = None
                    benchmark.stdin.write(b"\n")
                    benchmark.stdin.flush()
    return benchmark.wait()


def main(arguments):
    if not arguments:
        print(__doc__)
        return 2
    return watch(arguments)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
