#!/usr/bin/env python3
"""Runs every test of a built CMake tree through qemu-x86_64.

  ctest --preset host --show-only=json-v1 | scripts/ctest-emulated.py JOBS

Used by scripts/test.sh to run the host suite on emulated x86-64 CPUs
(QEMU_CPU=Haswell for the AVX2 kernels, Nehalem for the SSE2 ones), since
ctest 3.25 has no test launcher and the host build sets no emulator. Reads
ctest's JSON test list on standard input and honours each test's
WORKING_DIRECTORY, ENVIRONMENT, WILL_FAIL and SKIP_REGULAR_EXPRESSION; prints
the output of any failed test and ends with ctest's summary line; exits 1
when a test fails.
"""
import concurrent.futures
import json
import os
import re
import subprocess
import sys


def run(test):
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    env = dict(os.environ, **dict(e.split("=", 1) for e in props.get("ENVIRONMENT", [])))
    r = subprocess.run(["qemu-x86_64"] + test["command"], cwd=props.get("WORKING_DIRECTORY"),
                       env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                       errors="replace", timeout=600)
    skipped = any(re.search(x, r.stdout) for x in props.get("SKIP_REGULAR_EXPRESSION", []))
    ok = skipped or (r.returncode != 0) == bool(props.get("WILL_FAIL", False))
    return test["name"], ok, r.stdout


def main():
    tests = json.load(sys.stdin)["tests"]
    with concurrent.futures.ThreadPoolExecutor(int(sys.argv[1])) as pool:
        results = list(pool.map(run, tests))
    failed = [(n, out) for n, ok, out in results if not ok]
    for n, out in failed:
        print(f"FAILED {n}:\n{out}")
    print(f"{100 * (len(results) - len(failed)) // max(len(results), 1)}% tests passed, "
          f"{len(failed)} tests failed out of {len(results)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
