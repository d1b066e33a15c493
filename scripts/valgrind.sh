#!/usr/bin/env bash
# valgrind memcheck over the host release build's test programs (preset
# host, no sanitizer): every test, death tests included (their "fast" style
# forks, and valgrind follows a fork by itself), the fuzz targets replaying
# their seed corpora, the C program and the example. Fails on any error.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
cmake --preset host >/dev/null
cmake --build --preset host -j "$jobs" -- --quiet

build=build/host
log_dir=build/valgrind-logs
rm -rf "$log_dir"
mkdir -p "$log_dir"

programs=()
for p in "$build"/tests/*_tests "$build"/tests/thread/thread_tests "$build"/tests/c_api_test \
         "$build"/examples/strutil_demo; do
    [ -x "$p" ] && programs+=("$p")
done
for p in "$build"/tests/fuzz/fuzz_*; do
    [ -x "$p" ] && programs+=("$p fuzz/corpus/${p##*/fuzz_}")
done

# One program: its path and arguments, as one word list.
run_one() {
    local name=${1##*/}
    # A death test's child reports its errors in the same log but cannot
    # change the exit status: with --quiet any line of valgrind's own is one.
    if valgrind --quiet --error-exitcode=101 --trace-children=yes \
                --leak-check=full --errors-for-leak-kinds=definite \
                "$@" >"$log_dir/$name.log" 2>&1 &&
       ! grep -qE '^==[0-9]+== ' "$log_dir/$name.log"; then
        echo "valgrind: $name clean"
    else
        echo "valgrind: $name FAILED, see $log_dir/$name.log" >&2
        grep -E '^==[0-9]+== ' "$log_dir/$name.log" | head -20 >&2
        return 1
    fi
}
export -f run_one
export log_dir

printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -L 1 bash -c 'run_one $@' _
echo "valgrind: ${#programs[@]} programs, 0 errors"
