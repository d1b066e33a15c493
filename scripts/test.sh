#!/usr/bin/env bash
# Runs the whole test suite: the host release build natively and on
# emulated AVX2 and SSE2-only CPUs, ASan+UBSan, clang, the ARMv7-A
# soft-float build under qemu-arm with and without NEON, and the armhf and
# arm64 builds under qemu; then the install, package and integrator checks,
# fuzzing, coverage, valgrind and ThreadSanitizer. Installs the Debian
# packages it needs when run as root or with sudo; otherwise names them and
# stops. Each step's banner shows the time since the start.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ g++-arm-linux-gnueabi binutils-arm-linux-gnueabi
          g++-arm-linux-gnueabihf g++-aarch64-linux-gnu
          qemu-user googletest libbenchmark-dev libfast-float-dev libicu-dev locales
          clang libclang-rt-14-dev gcovr valgrind)
# A locale whose decimal point is a comma, for the number tests.
comma_locale=de_DE.UTF-8
# The install, package and consumer checks (scripts/check-install.sh).
packages+=(pkg-config dpkg-dev file lintian abigail-tools man-db groff-base python3)
# The Debian package checks (scripts/check-packages.sh): hardening-check.
packages+=(devscripts)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"
    elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then sudo "$@"
    else return 1
    fi
}

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q ||
       ! as_root env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null; then
        echo "error: these Debian packages are needed: ${missing[*]}" >&2
        echo "       install them (sudo apt-get install ${missing[*]}) and run again" >&2
        exit 1
    fi
fi

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    if as_root sh -c "sed -i 's/^# *\\($comma_locale UTF-8\\)/\\1/' /etc/locale.gen &&
                      { grep -q '^$comma_locale UTF-8' /etc/locale.gen ||
                        echo '$comma_locale UTF-8' >> /etc/locale.gen; } &&
                      locale-gen" >/dev/null 2>&1; then
        echo "Generated locale $comma_locale"
    else
        echo "note: locale $comma_locale unavailable; its tests will be skipped" >&2
    fi
fi

# A locale whose white space differs from C's, for the number tests.
if ! locale -a 2>/dev/null | grep -qi '^xx_NBSP\.iso88591$'; then
    as_root localedef -c -f ISO-8859-1 -i tests/zqconvert/number_space_locale.def \
        xx_NBSP.ISO-8859-1 >/dev/null 2>&1 || true
    locale -a 2>/dev/null | grep -qi '^xx_NBSP\.iso88591$' ||
        echo "note: locale xx_NBSP.ISO-8859-1 unavailable; its tests will be skipped" >&2
fi

jobs=$(nproc)
log_dir=$(mktemp -d)
passed=0
banner() { echo; echo "=== $* [$((SECONDS / 60)) min $((SECONDS % 60)) s] ==="; }
# Every test of a built host preset through qemu-x86_64, on the CPU model
# $2, with STRUTIL_EXPECT_KERNELS=$3.
run_emulated() {
    ctest --preset "$1" --show-only=json-v1 |
        QEMU_CPU=$2 STRUTIL_EXPECT_KERNELS=$3 python3 scripts/ctest-emulated.py "$4"
}
# The armel suite runs once per kernel path: qemu-arm reads the CPU model
# from QEMU_CPU, cortex-a9 has NEON and cortex-a9,neon=off has none, and
# the kernel-choice test fails unless the kernels of STRUTIL_EXPECT_KERNELS
# ran. The host suite runs natively and then under qemu-x86_64 on Haswell
# (AVX2) and Nehalem (SSE2 only), whatever CPU this machine has.
for run in host host:Haswell:avx2 host:Nehalem:sse2 host-sanitize host-clang \
           arm:cortex-a9:neon arm:cortex-a9,neon=off:scalar armhf arm64; do
    IFS=: read -r preset cpu kernels <<<"$run"
    banner "$preset${cpu:+ on $cpu}"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    log="$log_dir/$preset${kernels:+-$kernels}.log"
    if [ "$preset" = host ] && [ -n "$cpu" ]; then
        run_emulated "$preset" "$cpu" "$kernels" "$jobs" | tee "$log"
    elif [ -n "$cpu" ]; then
        QEMU_CPU=$cpu STRUTIL_EXPECT_KERNELS=$kernels ctest --preset "$preset" -j "$jobs" | tee "$log"
    else
        ctest --preset "$preset" -j "$jobs" | tee "$log"
    fi
    # ctest's summary: "100% tests passed, 0 tests failed out of N"
    n=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log")
    passed=$((passed + ${n:-0}))
done
banner "install and consumers (scripts/check-install.sh)"
bash scripts/check-install.sh
banner "Debian packages, and ARM instruction counts of the packaged library (scripts/check-packages.sh)"
bash scripts/check-packages.sh
banner "integrator builds (scripts/check-integrator.sh)"
bash scripts/check-integrator.sh
rm -rf "$log_dir"

# Fuzzing (15 s per target on the host's word paths, 5 s on the 32-bit
# ones), branch-coverage floors, valgrind and ThreadSanitizer.
for step in "fuzz.sh 15 5" coverage.sh valgrind.sh tsan.sh; do
    banner "scripts/$step"
    bash scripts/$step
done
echo
echo "host (native, Haswell, Nehalem), host-sanitize (char unsigned), host-clang,"
echo "armel (cortex-a9 with and without NEON), armhf and arm64 all green;"
echo "install, packages, integrator builds and ARM instruction counts checked;"
echo "fuzzing, coverage floors, valgrind and ThreadSanitizer clean"
echo "total: $passed passed, 0 failed; $((SECONDS / 60)) min $((SECONDS % 60)) s"
