#!/usr/bin/env bash
# ThreadSanitizer: the thread test (tests/thread), sixteen threads calling
# every family at once, built with -fsanitize=thread (preset tsan). Fails on
# any report or on any result that differs from the single-threaded one.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$(nproc)" --target thread_tests -- --quiet
TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}" \
    build/tsan/tests/thread/thread_tests >build/tsan/thread_tests.log 2>&1 || {
    cat build/tsan/thread_tests.log >&2
    echo "tsan: thread test FAILED" >&2
    exit 1
}
if grep -q 'WARNING: ThreadSanitizer' build/tsan/thread_tests.log; then
    cat build/tsan/thread_tests.log >&2
    exit 1
fi
echo "tsan: 16 threads over every family, 0 reports"
