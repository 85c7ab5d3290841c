"""What does a word of the Win32 window cost the machine under Wine, all told? Runs
bench_wordcost_win32 and adds to the processor time it reads of itself the time the program's
process, wineserver and the X server spent meanwhile, as Linux counts it.

Usage: wordcost_wine.py [wine] BENCHMARK [ARGUMENT...]

    wordcost_wine.py build-windows-test/bench/bench_wordcost_win32.exe 600 1000 200
    wordcost_wine.py build-windows-test/bench/bench_wordcost_win32.exe --floor 600 1000 200

DISPLAY names the X server (Xvfb will do) and WINEPREFIX the prefix, whose wineserver must run
already (wineserver -p): the one this prefix's programs talk to. The benchmark is started with
WORDCOST_WATCHER=1: it writes a line before and after each speed's words and waits for one on
its input, while this reads the clocks. After the benchmark's own line for a speed this prints
one with the processor milliseconds per word of the program's process, of the X server, of
wineserver and of the three together, and the context switches per word of the program's
process and wineserver.
"""

import os
import re
import subprocess
import sys


def cpu_and_switches(pid):
    """Nanoseconds on a processor and context switches, over all threads of a process."""
    nanoseconds = switches = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
            nanoseconds += int(schedstat.read().split()[0])
        with open(f"/proc/{pid}/task/{task}/status") as status:
            for line in status:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    switches += int(line.split()[1])
    return nanoseconds, switches


def processes():
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open(f"/proc/{name}/cmdline", "rb") as cmdline:
                    yield int(name), cmdline.read().split(b"\0")
            except OSError:
                pass


def environment_of(pid):
    with open(f"/proc/{pid}/environ", "rb") as environ:
        return dict(entry.split(b"=", 1) for entry in environ.read().split(b"\0") if b"=" in entry)


def wineserver(prefix):
    for pid, arguments in processes():
        if arguments and os.path.basename(arguments[0]).startswith(b"wineserver"):
            try:
                if os.path.realpath(environment_of(pid).get(b"WINEPREFIX", b"")) == os.path.realpath(prefix).encode():
                    return pid
            except OSError:
                pass
    raise RuntimeError(f"no wineserver runs for {prefix}: start one with wineserver -p")


def x_server(display):
    """The process that listens on the display's socket."""
    number = re.fullmatch(r":(\d+)(\.\d+)?", display)
    if not number:
        raise RuntimeError(f"DISPLAY {display} is not a local display")
    path = f"/tmp/.X11-unix/X{number.group(1)}"
    with open("/proc/net/unix") as sockets:
        inodes = {line.split()[6] for line in sockets if line.rstrip().endswith(" " + path)}
    for pid, _ in processes():
        try:
            for fd in os.listdir(f"/proc/{pid}/fd"):
                target = os.readlink(f"/proc/{pid}/fd/{fd}")
                if target.startswith("socket:[") and target[8:-1] in inodes:
                    return pid
        except OSError:
            pass
    raise RuntimeError(f"no process listens on {path}")


def program(benchmark, marker):
    """The Wine process that runs the benchmark: Wine names it after the executable, and it
    has the environment this gave it."""
    name = os.path.basename(benchmark).encode()[:15]
    for pid, _ in processes():
        try:
            with open(f"/proc/{pid}/comm", "rb") as comm:
                if comm.read().strip() == name and environment_of(pid).get(b"WORDCOST_WATCHER") == marker:
                    return pid
        except OSError:
            pass
    raise RuntimeError(f"no process runs {benchmark}")


def main(command):
    if command and os.path.basename(command[0]) in ("wine", "wine64"):
        command = command[1:]
    if not command:
        print(__doc__)
        return 2
    prefix = os.environ.get("WINEPREFIX")
    if not prefix:
        raise RuntimeError("set WINEPREFIX to the prefix the benchmark runs in")
    watched = {"X server": x_server(os.environ.get("DISPLAY", "")), "wineserver": wineserver(prefix)}
    marker = str(os.getpid())
    bench = subprocess.Popen(["wine"] + command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                             env=dict(os.environ, WORDCOST_WATCHER=marker))
    words = int(next((argument for argument in command[1:] if argument.isdigit()), "600"))
    before = {}
    for line in bench.stdout:
        if line.startswith("wordcost: measuring"):
            watched["program"] = program(command[0], marker.encode())
            before = {name: cpu_and_switches(pid) for name, pid in watched.items()}
        elif line.startswith("wordcost: measured"):
            after = {name: cpu_and_switches(pid) for name, pid in watched.items()}
            spent = {name: (after[name][0] - before[name][0]) / 1e6 / words for name in watched}
            switched = {name: (after[name][1] - before[name][1]) / words for name in watched}
            print(f"{'all told':10s} program {spent['program']:6.3f}  X server {spent['X server']:6.3f}  wineserver "
                  f"{spent['wineserver']:6.3f}  together {sum(spent.values()):6.3f} ms/word  switches/word program "
                  f"{switched['program']:5.2f} wineserver {switched['wineserver']:5.2f}", flush=True)
        else:
            print(line, end="", flush=True)
            continue
        bench.stdin.write("\n")
        bench.stdin.flush()
    return bench.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
