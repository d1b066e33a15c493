#!/usr/bin/env bash
# Rewrites the ABI baselines abi/strutil-<arch>.abi (amd64, armel, armhf,
# arm64) from the packaged libraries (scripts/package.sh builds them, with
# debug information kept in the build trees). Run it only when the exported
# interface changes on purpose, and commit the result with that change;
# scripts/check-packages.sh compares against these files.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(strutil VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
bash scripts/package.sh --no-lintian >/dev/null
mkdir -p abi
for arch in amd64 armel armhf arm64; do
    # Exported functions and the types they reach only: no locations, paths
    # or internal symbols, so changes inside the library do not show.
    abidw --no-corpus-path --no-comp-dir-path --no-show-locs \
          --exported-interfaces-only --drop-undefined-syms --type-id-style hash \
          --out-file "abi/strutil-$arch.abi" "build/deb-$arch/libstrutil.so.$version"
    echo "wrote abi/strutil-$arch.abi"
done
