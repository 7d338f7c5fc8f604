#!/usr/bin/env python3
"""Sums up a ctest run: the ten slowest entries, the test cases counted over
every entry (each GoogleTest case counts, a script entry counts once), and
every failed case by name.

usage: summarize_tests.py JUNIT_FILE CASE_RESULTS_FOLDER
"""

import json
import os
import sys
import xml.etree.ElementTree as ElementTree


def main():
    junit, results = sys.argv[1], sys.argv[2]
    entries = []
    for case in ElementTree.parse(junit).getroot().iter("testcase"):
        status = case.get("status", "run")
        failed = case.find("failure") is not None or case.find("error") is not None
        entries.append((case.get("name"), float(case.get("time", "0")), status, failed))

    print("\nTen slowest test entries:")
    for name, seconds, _, _ in sorted(entries, key=lambda e: -e[1])[:10]:
        print(f"  {seconds:8.1f} s  {name}")

    cases = passed = skipped = 0
    bad = []
    for name, _, status, failed in entries:
        path = os.path.join(results, name + ".json")
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                shard = json.load(f)
            cases += shard["cases"]
            passed += shard["passed"]
            skipped += shard["skipped"]
            bad += shard["bad"]
            if shard["unexplained"] or (failed and not shard["bad"]):
                bad.append(f"{name} (see its output)")
        else:
            cases += 1
            if failed:
                bad.append(name)
            elif status == "notrun":
                skipped += 1
            else:
                passed += 1

    print(f"\n{cases} test cases in {len(entries)} ctest entries: {passed} passed, "
          f"{len(bad)} failed, {skipped} skipped")
    for name in sorted(bad):
        print(f"  FAILED {name}")


if __name__ == "__main__":
    main()
