#!/usr/bin/env bash
# Builds libstrutil.so (release, no test dependencies) and runs the example.
set -euo pipefail
cd "$(dirname "$0")/.."
# Ninja when it is there, else CMake's default (make).
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
    export CMAKE_GENERATOR=Ninja
fi
cmake --preset release
cmake --build --preset release -j "$(nproc)"
echo
echo "Built: $(ls build/release/libstrutil.so*)"
echo "Example (build/release/examples/strutil_demo):"
build/release/examples/strutil_demo
