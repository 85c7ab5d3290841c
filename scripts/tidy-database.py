"""Writes BUILD/tidy/compile_commands.json, the build's compile commands as clang-tidy 22 reads
them, with the build's precompiled headers made anew by clang 22 in BUILD/tidy.

Usage: tidy-database.py BUILD JOBS [-extra-arg=ARGUMENT]...

The builds' precompiled headers are clang 14's and the cross g++'s, which clang-tidy 22
cannot load, and reading the headers themselves in every file takes about half of its time.
So each command that makes a precompiled header in the build is run once more by clang 22,
with the arguments that clang-tidy is given too (the cross build's target and headers), and
the files that take the build's header take clang 22's.
"""

import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

CLANG = "clang++-22"
# doctest's __COUNTER__, an extension to clang 22 under -Wpedantic, not to the builds' compilers.
QUIET = ["-Wno-c2y-extensions"]


def header_of(arguments):
    """The header a precompiled header is made of or stands for: -include's, as g++ and
    clang take it."""
    for index, argument in enumerate(arguments):
        if argument == "-include":
            return arguments[index + 1]
        if argument == "-Xclang" and arguments[index + 1 : index + 3] == ["-include", "-Xclang"]:
            return arguments[index + 3]
    return None


def without_header_arguments(arguments):
    """The arguments without those that make, load or include a precompiled header, and
    without the source and the object file."""
    kept = []
    skip = 0
    for index, argument in enumerate(arguments):
        if skip:
            skip -= 1
        elif argument in ("-include", "-include-pch", "-o", "-c", "-x"):
            skip = 1
        elif argument == "-Xclang" and index + 1 < len(arguments):
            following = arguments[index + 1]
            if following == "-emit-pch":
                skip = 1
            elif following in ("-include", "-include-pch"):
                skip = 3
            else:
                kept.append(argument)
        else:
            kept.append(argument)
    return kept


def precompile(entry, header, output, extra):
    arguments = without_header_arguments(shlex.split(entry["command"]))
    # As CMake makes a precompiled header for clang: its source includes the header.
    making = ["-Xclang", "-emit-pch", "-Xclang", "-include", "-Xclang", header, "-x", "c++-header"]
    command = [CLANG] + arguments[1:] + extra + QUIET + making + ["-c", entry["file"], "-o", output]
    slot = ["sh", os.path.join(os.path.dirname(os.path.abspath(__file__)), "job-slot.sh")]
    result = subprocess.run(slot + command, cwd=entry["directory"], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"clang 22 could not precompile {header}:\n{shlex.join(command)}\n{result.stderr}")


def main():
    build, jobs = sys.argv[1], int(sys.argv[2])
    extra = [argument.removeprefix("-extra-arg=") for argument in sys.argv[3:]]
    tidy = os.path.join(os.path.abspath(build), "tidy")
    os.makedirs(tidy, exist_ok=True)
    with open(os.path.join(build, "compile_commands.json")) as database:
        entries = json.load(database)

    makers = {}
    for entry in entries:
        if entry["file"].endswith("cmake_pch.hxx.cxx"):
            header = header_of(shlex.split(entry["command"]))
            name = os.path.relpath(os.path.dirname(header), build).replace(os.sep, "_")
            makers[header] = (entry, os.path.join(tidy, name + ".pch"))
    with concurrent.futures.ThreadPoolExecutor(max(1, jobs)) as pool:
        made = [pool.submit(precompile, entry, header, output, extra) for header, (entry, output) in makers.items()]
        for future in made:
            future.result()

    commands = []
    for entry in entries:
        if entry["file"].endswith("cmake_pch.hxx.cxx"):
            continue
        arguments = shlex.split(entry["command"])
        header = header_of(arguments)
        if header in makers:
            arguments = without_header_arguments(arguments)
            arguments += ["-include-pch", makers[header][1], "-c", entry["file"]]
        commands.append(dict(entry, command=shlex.join(arguments)))
    with open(os.path.join(tidy, "compile_commands.json"), "w") as database:
        json.dump(commands, database, indent=1)


main()
