#!/usr/bin/env bash
# Branch coverage of src/ by the whole host suite on both word widths: two
# Debug builds with gcc's --coverage counters, one on the host's own word
# paths (preset coverage) and one on the 32-bit paths of the ARM target
# (preset coverage32), every test run in each, the counts joined by gcovr.
# Fails when lines fall below 99 % or branches below 97 %. Death tests count
# too: the test harness makes an aborting child write its counts.
#
# Branches the compiler adds for exceptions are left out
# (--exclude-throw-branches); nothing else is. The HTML report is written to
# build/coverage/coverage.html.
set -euo pipefail
cd "$(dirname "$0")/.."

line_floor=99
branch_floor=97
jobs=$(nproc)

# The shape checks read the shipped library's symbols and strings, which
# the counters change; the plain builds run them. The thread test reaches no
# branch the others miss, and its sixteen threads would race on the
# counters, leaving counts that contradict each other.
for preset in coverage coverage32; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs" -- --quiet
    find "build/$preset" -name '*.gcda' -delete
    ctest --preset "$preset" -j "$jobs" \
          -E '^(frame\.(library_shape|unicode_calls_nothing)|thread\..*)$' \
          >"build/$preset/ctest.log" || { tail -40 "build/$preset/ctest.log"; exit 1; }
    gcovr -r . --object-directory "build/$preset" --filter 'src/' \
          --exclude-throw-branches --json "build/$preset/coverage.json"
done

gcovr_args=(-r . --add-tracefile build/coverage/coverage.json
            --add-tracefile build/coverage32/coverage.json)
gcovr "${gcovr_args[@]}" --html-details build/coverage/coverage.html >/dev/null
gcovr "${gcovr_args[@]}" --branches
gcovr "${gcovr_args[@]}" --print-summary \
      --fail-under-line "$line_floor" --fail-under-branch "$branch_floor" \
      -o build/coverage/summary.txt || {
    echo "coverage below the floors: lines $line_floor %, branches $branch_floor %" >&2
    exit 1
}
echo "coverage: lines >= $line_floor %, branches >= $branch_floor % of src/"
