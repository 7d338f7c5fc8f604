#!/usr/bin/env python3
"""Checks that the sources of a unity build compile on their own: in a batch,
a source also sees what the sources before it included, so a missing include
goes unnoticed there and breaks the build without batches. Each source runs
through the compiler's syntax check alone, with the command of its batch.
Run it after the build, which makes the generated headers the sources use.

usage: compile_alone.py COMPILE_COMMANDS_JSON [--jobs N] [--slice K/N] [FOLDER ...]
The sources below the given folders are checked, and with --slice every N-th
of the others (in path order), starting at the K-th; without either, all.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

BATCH_MEMBER = re.compile(r'^#include "(.*)"$')


def source_commands(entries):
    """(folder, command, source) for each source that a batch includes."""
    for entry in entries:
        batch = entry["file"]
        if "/Unity/unity_" not in batch:
            continue  # compiled alone by the build itself
        words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        command, skip = [], False
        for word in words:
            if skip:
                skip = False
            elif word in ("-o", "-c", "-MF", "-MT", "-MQ"):
                skip = True
            elif word not in ("-MD", "-MMD"):
                command.append(word)
        with open(batch, encoding="utf-8") as f:
            for line in f:
                member = BATCH_MEMBER.match(line.strip())
                if member:
                    yield entry["directory"], command, member.group(1)


def check(folder, command, source):
    result = subprocess.run(command + ["-fsyntax-only", source], cwd=folder, capture_output=True, text=True)
    return source, result.returncode, result.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("compile_commands")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--slice", help="K/N")
    parser.add_argument("folders", nargs="*")
    args = parser.parse_intermixed_args()
    with open(args.compile_commands, encoding="utf-8") as f:
        entries = json.load(f)
    folders = tuple(os.path.join(os.path.abspath(folder), "") for folder in args.folders)
    sources = sorted(source_commands(entries), key=lambda s: s[2])
    if folders or args.slice:
        first, count = map(int, args.slice.split("/")) if args.slice else (0, 0)
        others = [s for s in sources if not s[2].startswith(folders)]
        sources = [s for s in sources if s[2].startswith(folders)]
        if count > 0:
            sources += others[first % count :: count]
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for source, status, errors in pool.map(lambda s: check(*s), sources):
            if status != 0:
                failed.append(source)
                print(f"{source} does not compile on its own:\n{errors}", file=sys.stderr)
    print(f"{len(sources) - len(failed)} of {len(sources)} sources compile on their own")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
