#!/usr/bin/env bash
# Builds libstrutil.so (release, no test dependencies) and runs the example.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release
cmake --build --preset release -j "$(nproc)"
echo
echo "Built: $(ls build/release/libstrutil.so*)"
echo "Example (build/release/examples/strutil_demo):"
build/release/examples/strutil_demo
