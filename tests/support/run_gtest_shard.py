#!/usr/bin/env python3
"""Runs one shard of a GoogleTest executable's cases in as few processes as it can.

The shard's cases run in one process. When that process dies inside a case
(a crash, a sanitizer report, exit() or a hang past the case time-out), the
case is named and the cases not yet started run in a fresh process. When the
process fails after all its cases passed (a leak report at exit, say), each
case runs alone to find the one that fails. Every failed case is named at the
end of the output and in the results file that scripts/test sums up.

usage: run_gtest_shard.py --shard K --shards N --results FILE
                          [--case-timeout SECONDS] -- EXECUTABLE
"""

import argparse
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time

RUN = re.compile(r"^\[ RUN      \] (\S+)")
ENDED = re.compile(r"^\[ +(OK|FAILED|SKIPPED) +\] ([^\s,]+)(.*\(\d+ ms\))?\s*$")
TIMED = re.compile(r"\((\d+) ms\)\s*$")
# The test process under way, stopped with the runner when ctest stops it.
RUNNING = []


def list_cases(executable):
    """The executable's cases in its own order, from --gtest_list_tests."""
    listing = subprocess.run([executable, "--gtest_list_tests"], capture_output=True, text=True,
                             errors="replace", check=False)
    if listing.returncode != 0:
        sys.stdout.write(listing.stdout + listing.stderr)
        raise SystemExit(f"run_gtest_shard: {executable} --gtest_list_tests failed "
                         f"with {listing.returncode}")
    cases, suite = [], None
    for line in listing.stdout.splitlines():
        name = line.split("  #")[0].rstrip()
        if not name.strip():
            continue
        if not line.startswith(" "):
            suite = name.strip() if name.strip().endswith(".") else None
        elif suite:
            cases.append(suite + name.strip())
    return cases


class Attempt:
    """One process over some of the shard's cases, its output read line by line."""

    def __init__(self, executable, cases, case_timeout):
        self.started, self.ended, self.millis = [], {}, {}
        self.current, self.since = None, time.monotonic()
        self.held = []  # the current case's output, shown only when it fails
        self.timed_out = False
        with tempfile.NamedTemporaryFile("w", suffix=".flags", delete=False) as flags:
            # A flag file keeps a long filter off the command line.
            flags.write("--gtest_filter=" + ":".join(cases) + "\n")
        try:
            self.returncode = self._run(executable, flags.name, case_timeout)
        finally:
            os.unlink(flags.name)

    def _run(self, executable, flag_file, case_timeout):
        process = subprocess.Popen([executable, "--gtest_flagfile=" + flag_file], stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        RUNNING.append(process)
        done = threading.Event()

        def watch():
            while not done.wait(1.0):
                if self.current and time.monotonic() - self.since > case_timeout:
                    self.timed_out = True
                    kill_group(process)
                    return

        watcher = threading.Thread(target=watch, daemon=True)
        watcher.start()
        try:
            for raw in process.stdout:
                self._read(raw.decode("utf-8", "replace").rstrip("\n"))
            return process.wait()
        finally:
            done.set()
            kill_group(process)
            RUNNING.remove(process)
            # What a case that did not end printed: a crash or sanitizer report.
            self._show(self.held)
            sys.stdout.flush()

    def _read(self, line):
        run = RUN.match(line)
        if run:
            self.current, self.since = run.group(1), time.monotonic()
            self.started.append(self.current)
            self.held = []
            self._show([line])
            return
        ended = ENDED.match(line)
        # The per-case result line carries its time; the closing summary repeats
        # the failed names without one.
        if ended and ended.group(3) and ended.group(2) == self.current:
            self.ended[self.current] = ended.group(1)
            timed = TIMED.search(line)
            self.millis[self.current] = int(timed.group(1)) if timed else 0
            self.current = None
            # A passing case's own output is left out, so that a failing
            # shard's output shows what failed and not pages of what passed.
            self._show((self.held if ended.group(1) == "FAILED" else []) + [line])
            self.held = []
        elif self.current:
            self.held.append(line)
        elif not line.startswith("Note: Google Test filter = "):  # the whole shard's names
            self._show([line])

    @staticmethod
    def _show(lines):
        for line in lines:
            sys.stdout.write(line + "\n")


def kill_group(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


def run_shard(executable, cases, case_timeout):
    """Runs the cases; returns (outcome per case, milliseconds per case, notes,
    whether the shard failed in a way no case explains)."""
    outcome, millis, notes, unexplained = {}, {}, [], False
    pending = list(cases)
    while pending:
        attempt = Attempt(executable, pending, case_timeout)
        millis.update(attempt.millis)
        for case, result in attempt.ended.items():
            outcome[case] = {"OK": "passed", "FAILED": "failed", "SKIPPED": "skipped"}[result]
        if attempt.current:
            how = (f"timed out after {case_timeout} s" if attempt.timed_out
                   else f"ended the process (exit status {attempt.returncode})")
            outcome[attempt.current] = "crashed"
            notes.append(f"{attempt.current} {how}")
            print(f"\nrun_gtest_shard: {attempt.current} {how}; the cases after it run in a new process\n",
                  flush=True)
        elif attempt.returncode != 0 and not any(outcome.get(c) == "failed" for c in attempt.started):
            if not blame_alone(executable, attempt.started, case_timeout, attempt.returncode, outcome, notes):
                unexplained = True
        started = set(attempt.started)
        if not started:
            for case in pending:
                outcome[case] = "crashed"
            notes.append(f"the executable ran none of its cases (exit status {attempt.returncode})")
            break
        pending = [case for case in pending if case not in started]
    return outcome, millis, notes, unexplained


def blame_alone(executable, cases, case_timeout, returncode, outcome, notes):
    """A process that failed after its cases passed: each case alone finds the
    culprit. False when none fails alone."""
    print(f"\nrun_gtest_shard: the process ended with exit status {returncode} after its cases "
          f"passed; running each case alone\n", flush=True)
    culprits = []
    for case in cases:
        alone = Attempt(executable, [case], case_timeout)
        if alone.returncode != 0:
            outcome[case] = "failed"
            culprits.append(case)
            notes.append(f"{case} fails when run alone (exit status {alone.returncode})")
    if not culprits:
        notes.append(f"the process ended with exit status {returncode} after its cases passed, "
                     "and every case passes alone")
    return bool(culprits)


def stop(signum, _frame):
    for process in RUNNING:
        kill_group(process)
    sys.exit(128 + signum)


def main():
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    parser = argparse.ArgumentParser()
    parser.add_argument("--shard", type=int, default=1)
    parser.add_argument("--shards", type=int, default=1)
    parser.add_argument("--results", required=True)
    parser.add_argument("--case-timeout", type=int, default=300)
    parser.add_argument("executable")
    args = parser.parse_args()
    if not 1 <= args.shard <= args.shards:
        raise SystemExit("run_gtest_shard: --shard must be within 1..--shards")

    # Round robin over the cases spreads the long end-to-end suites over the shards.
    cases = list_cases(args.executable)[args.shard - 1::args.shards]
    outcome, millis, notes, unexplained = (run_shard(args.executable, cases, args.case_timeout) if cases
                                           else ({}, {}, [], False))
    bad = sorted(case for case, result in outcome.items() if result in ("failed", "crashed"))
    counts = {kind: sum(1 for r in outcome.values() if r == kind)
              for kind in ("passed", "failed", "crashed", "skipped")}

    os.makedirs(os.path.dirname(os.path.abspath(args.results)), exist_ok=True)
    with open(args.results, "w", encoding="utf-8") as out:
        json.dump({"cases": len(cases), **counts, "bad": bad, "unexplained": unexplained, "notes": notes,
                   "millis": millis}, out)

    print(f"\nrun_gtest_shard: {len(cases)} cases: {counts['passed']} passed, {counts['failed']} failed, "
          f"{counts['crashed']} crashed, {counts['skipped']} skipped")
    for note in notes:
        print(f"run_gtest_shard: {note}")
    for case in bad:
        print(f"run_gtest_shard: FAILED {case}")
    return 1 if bad or unexplained else 0


if __name__ == "__main__":
    sys.exit(main())
