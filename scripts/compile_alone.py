#!/usr/bin/env python3
"""Runs the compiler over each of the project's own sources listed in a
compile_commands.json with -fsyntax-only, several at a time, and reports
every source that does not compile alone. Used by compile-alone.sh, which
writes the compile commands of a build without unity batches or
precompiled headers, and with the header check's generated sources: each
includes one header only, so the headers are checked alone as well, here
without the precompiled Qt and standard headers the build's check reuses."""

import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OWN_FOLDERS = tuple(os.path.join(ROOT, folder) + os.sep for folder in ("src", "tests", "bench"))


def syntax_command(entry):
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    command = []
    skip_next = False
    for word in words:
        if skip_next:
            skip_next = False
            continue
        # No object file and no dependency file: only the compiler's verdict.
        if word in ("-o", "-MF", "-MT", "-MQ"):
            skip_next = True
            continue
        if word in ("-MD", "-MMD"):
            continue
        command.append(word)
    command.append("-fsyntax-only")
    return command


def checked_file(path, build_dir):
    """The project file a compile command checks: the source itself, or the
    header that a generated source of the header check includes
    (<build>/<src|tests>/<target>_header_check/<header>.cpp)."""
    if not path.startswith(build_dir + os.sep):
        return path
    parts = os.path.relpath(path, build_dir).split(os.sep)
    if len(parts) > 2 and parts[1].endswith("_header_check") and path.endswith(".h.cpp"):
        return os.path.join(ROOT, parts[0], *parts[2:])[:-len(".cpp")]
    return None


def check(entry):
    started = time.monotonic()
    result = subprocess.run(syntax_command(entry), cwd=entry["directory"],
                            capture_output=True, text=True)
    return entry["checked"], result.returncode, result.stdout + result.stderr, time.monotonic() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("compile_commands")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("folders", nargs="*",
                        help="only the sources under these folders (relative to the project)")
    args = parser.parse_intermixed_args()

    with open(args.compile_commands, encoding="utf-8") as stream:
        entries = json.load(stream)
    if any(os.path.basename(entry["file"]).startswith("unity_") for entry in entries):
        sys.exit("compile commands of a unity build: configure with -DVELTRION_UNITY_BUILD=OFF")
    build_dir = os.path.dirname(os.path.abspath(args.compile_commands))
    seen = set()
    own = []
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        entry["file"] = path
        path = checked_file(path, build_dir)
        if path is None:
            continue
        wanted = OWN_FOLDERS if not args.folders else tuple(
            os.path.join(ROOT, folder.rstrip("/")) + os.sep for folder in args.folders)
        if path.startswith(OWN_FOLDERS) and path.startswith(wanted) and path not in seen:
            seen.add(path)
            entry["checked"] = path
            own.append(entry)

    started = time.monotonic()
    failed = []
    cpu = 0.0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for future in concurrent.futures.as_completed([pool.submit(check, entry) for entry in own]):
            path, code, output, seconds = future.result()
            cpu += seconds
            if code != 0 or "warning:" in output:
                failed.append(path)
                print(f"--- {os.path.relpath(path, ROOT)}\n{output}", flush=True)
    print(f"compiled alone: {len(own) - len(failed)} passed, {len(failed)} failed "
          f"({time.monotonic() - started:.0f} s, {cpu:.0f} s of compiler time)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
