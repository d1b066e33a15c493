#!/usr/bin/env bash
# Branch coverage of src/ by the whole host suite: a Debug build with gcc's
# --coverage counters (preset coverage), every test run, then gcovr. Fails
# when lines fall below 99 % or branches below 97 %. Death tests count too:
# the test harness makes an aborting child write its counts.
#
# Branches the compiler adds for exceptions are left out
# (--exclude-throw-branches); nothing else is. The HTML report is written to
# build/coverage/coverage.html.
set -euo pipefail
cd "$(dirname "$0")/.."

line_floor=99
branch_floor=97
jobs=$(nproc)

cmake --preset coverage >/dev/null
cmake --build --preset coverage -j "$jobs" -- --quiet
find build/coverage -name '*.gcda' -delete
# The shape checks read the shipped library's symbols and strings, which
# the counters change; the plain builds run them. The thread test reaches no
# branch the others miss, and its sixteen threads would race on the
# counters, leaving counts that contradict each other.
ctest --preset coverage -j "$jobs" \
      -E '^(frame\.(library_shape|unicode_calls_nothing)|thread\..*)$' \
      >build/coverage/ctest.log || { tail -40 build/coverage/ctest.log; exit 1; }

gcovr_args=(-r . --object-directory build/coverage --filter 'src/'
            --exclude-throw-branches)
gcovr "${gcovr_args[@]}" --html-details build/coverage/coverage.html >/dev/null
gcovr "${gcovr_args[@]}" --branches
gcovr "${gcovr_args[@]}" --print-summary \
      --fail-under-line "$line_floor" --fail-under-branch "$branch_floor" \
      -o /dev/null || {
    echo "coverage below the floors: lines $line_floor %, branches $branch_floor %" >&2
    exit 1
}
echo "coverage: lines >= $line_floor %, branches >= $branch_floor % of src/"
