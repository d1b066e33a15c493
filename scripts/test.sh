#!/usr/bin/env bash
# Runs the whole test suite: host release, host with ASan+UBSan, the
# ARMv7-A soft-float build under qemu-arm, and the armhf and arm64 builds
# under qemu. Installs the Debian packages it
# needs when run as root or with sudo; otherwise names them and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ g++-arm-linux-gnueabi binutils-arm-linux-gnueabi
          g++-arm-linux-gnueabihf g++-aarch64-linux-gnu
          qemu-user googletest libbenchmark-dev libicu-dev locales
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

jobs=$(nproc)
log_dir=$(mktemp -d)
passed=0
# Every test of a built host preset, each through qemu-x86_64 with the CPU
# model $2 and STRUTIL_EXPECT_KERNELS=$3 (ctest 3.25 has no test launcher,
# and the host build sets no emulator); ends with ctest's summary line.
run_emulated() {
    ctest --preset "$1" --show-only=json-v1 |
        QEMU_CPU=$2 STRUTIL_EXPECT_KERNELS=$3 python3 -c '
import concurrent.futures, json, os, re, subprocess, sys
tests = json.load(sys.stdin)["tests"]
def run(t):
    props = {p["name"]: p["value"] for p in t.get("properties", [])}
    env = dict(os.environ, **dict(e.split("=", 1) for e in props.get("ENVIRONMENT", [])))
    r = subprocess.run(["qemu-x86_64"] + t["command"], cwd=props.get("WORKING_DIRECTORY"),
                       env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                       errors="replace", timeout=600)
    skipped = any(re.search(x, r.stdout) for x in props.get("SKIP_REGULAR_EXPRESSION", []))
    ok = skipped or (r.returncode != 0) == bool(props.get("WILL_FAIL", False))
    return t["name"], ok, r.stdout
with concurrent.futures.ThreadPoolExecutor(int(sys.argv[1])) as pool:
    results = list(pool.map(run, tests))
failed = [(n, out) for n, ok, out in results if not ok]
for n, out in failed: print(f"FAILED {n}:\n{out}")
print(f"{100 * (len(results) - len(failed)) // max(len(results), 1)}% tests passed, "
      f"{len(failed)} tests failed out of {len(results)}")
sys.exit(1 if failed else 0)' "$4"
}
# The armel suite runs once per kernel path: qemu-arm reads the CPU model
# from QEMU_CPU, cortex-a9 has NEON and cortex-a9,neon=off has none, and
# the kernel-choice test fails unless the kernels of STRUTIL_EXPECT_KERNELS
# ran. The host suite runs natively and then under qemu-x86_64 on Haswell
# (AVX2) and Nehalem (SSE2 only), whatever CPU this machine has.
for run in host host:Haswell:avx2 host:Nehalem:sse2 host-sanitize host-clang \
           arm:cortex-a9:neon arm:cortex-a9,neon=off:scalar armhf arm64; do
    IFS=: read -r preset cpu kernels <<<"$run"
    echo
    echo "=== $preset${cpu:+ on $cpu} ==="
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
echo
echo "=== install, packages and consumers ==="
bash scripts/check-install.sh
bash scripts/check-packages.sh
echo
echo "=== integrator builds (scripts/check-integrator.sh) ==="
bash scripts/check-integrator.sh
rm -rf "$log_dir"

# ARM instruction counts against their goals, fuzzing (20 s per target on
# the host's word paths, 5 s on the 32-bit ones), branch-coverage floors,
# valgrind and ThreadSanitizer.
for step in "bench-arm.sh --check" "fuzz.sh 20 5" coverage.sh valgrind.sh tsan.sh; do
    echo
    echo "=== scripts/$step ==="
    bash scripts/$step
done
echo
echo "host, host-sanitize (char unsigned) and arm (qemu-arm) all green;"
echo "ARM instruction counts within their goals; fuzzing, coverage floors,"
echo "valgrind and ThreadSanitizer clean"
echo "total: $passed passed, 0 failed"
