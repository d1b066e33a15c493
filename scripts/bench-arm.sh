#!/usr/bin/env bash
# Instruction counts of the ARM builds: runs insn_bench under qemu with the
# project's counting plugin (bench/arm/insn_count.c) and prints, per case,
# the instructions per unit of the library and of each peer, and the goals
# of bench/arm/goals.txt with their status (bench/arm/report.py).
#
#   scripts/bench-arm.sh           # build if needed, print the tables
#   scripts/bench-arm.sh --check   # also fail where a goal is missed, or
#                                  # where the library's text reaches 44 KiB
#
# Three runs: the armel build (preset arm) under qemu-arm -cpu cortex-a9,
# whose kernels are the NEON ones, and under -cpu cortex-a9,neon=off, whose
# kernels are the scalar ones; the arm64 build (preset arm64) under
# qemu-aarch64. Counts are exact and repeatable: they depend only on the
# binaries and the inputs, not on the machine or its load.
#
# STRUTIL_ARM_LIBDIR=DIR counts the armel libstrutil.so.1 in DIR (the one
# taken out of a package, say) in place of build/arm's.
set -euo pipefail
cd "$(dirname "$0")/.."

check=()
[ "${1:-}" = "--check" ] && check=(--check)

for preset in arm arm64; do
    cmake --preset "$preset" -DSTRUTIL_BUILD_INSN_BENCH=ON >/dev/null
    cmake --build --preset "$preset" --target insn_bench >/dev/null
done

out=build/arm/bench/arm
plugin=$out/insn_count.so
if [ ! -e "$plugin" ] || [ bench/arm/insn_count.c -nt "$plugin" ]; then
    cc -shared -fPIC -O2 -Wall -Wextra -Werror -fvisibility=hidden \
       -o "$plugin" bench/arm/insn_count.c
fi

runs=()
count() {  # name, bench directory, emulator and its options...
    local name=$1 dir=$2; shift 2
    "$@" -d plugin -D "$dir/regions-$name.txt" -plugin "$plugin" "$dir/insn_bench" \
        >"$dir/cases-$name.txt"
    runs+=("$name=$dir/regions-$name.txt,$dir/cases-$name.txt")
}
lib_dir=${STRUTIL_ARM_LIBDIR:-build/arm}
count neon "$out" qemu-arm -cpu cortex-a9 -L /usr/arm-linux-gnueabi -E LD_LIBRARY_PATH="$lib_dir"
count scalar "$out" qemu-arm -cpu cortex-a9,neon=off -L /usr/arm-linux-gnueabi \
    -E LD_LIBRARY_PATH="$lib_dir"
count arm64 build/arm64/bench/arm qemu-aarch64 -L /usr/aarch64-linux-gnu

status=0
python3 bench/arm/report.py "${check[@]}" bench/arm/goals.txt "${runs[@]}" || status=1

# The text segment as size(1) counts it: code, read-only data and the
# dynamic-linking tables. The limit was 32 KiB until the number reading
# (Eisel-Lemire with its table of powers of five, about 5 KiB) and the
# real-text paths of the vector kernels came in; the armel package's
# library, built with the stack protector, is about 40 KiB.
text_limit=45056
text_bytes=$(arm-linux-gnueabi-size "$lib_dir/libstrutil.so.1" | awk 'NR == 2 { print $1 }')
echo
echo "libstrutil.so text on ARM: $text_bytes bytes (limit $text_limit)"
if [ ${#check[@]} -gt 0 ] && [ "$text_bytes" -ge "$text_limit" ]; then
    echo "ARM text size check failed"
    status=1
fi
exit $status
