#!/usr/bin/env bash
# Instruction counts of the ARM build: runs build/arm's insn_bench under
# qemu-arm with the project's counting plugin and prints, per case, the
# instructions per unit of the library and of each peer, and the ratios
# against the goals in bench/arm/goals.txt.
#
#   scripts/bench-arm.sh           # build if needed, print the table
#   scripts/bench-arm.sh --check   # also fail where a ratio is more than
#                                  # 10 % below its goal, or where the
#                                  # library's text reaches 24 KiB
#
# STRUTIL_ARM_LIBDIR=DIR counts the libstrutil.so.1 in DIR (the one taken
# out of a package, say) in place of build/arm's.
#
# Counts are exact and repeatable: they depend only on the binaries and the
# inputs, not on the machine or its load.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
[ "${1:-}" = "--check" ] && check=1

cmake --preset arm >/dev/null
cmake --build --preset arm --target insn_bench >/dev/null

out=build/arm/bench/arm
plugin=$out/insn_count.so
if [ ! -e "$plugin" ] || [ bench/arm/insn_count.c -nt "$plugin" ]; then
    cc -shared -fPIC -O2 -Wall -Wextra -Werror -fvisibility=hidden \
       -o "$plugin" bench/arm/insn_count.c
fi

lib_dir=${STRUTIL_ARM_LIBDIR:-build/arm}
qemu-arm -L /usr/arm-linux-gnueabi -E LD_LIBRARY_PATH="$lib_dir" -d plugin -D "$out/insn_regions.txt" \
    -plugin "$plugin" "$out/insn_bench" >"$out/insn_cases.txt"

# Per case: region -> function, implementation, units; region -> count.
awk -v check="$check" '
    FILENAME ~ /insn_regions/ { if ($1 == "insn-region") count[$2] = $3; next }
    FILENAME ~ /insn_cases/ {
        if ($1 != "case") next
        if ($3 == "marker") { marker = count[$2]; next }
        per[$3, $4] = (count[$2] - marker) / $5
        unit[$3] = $6
        if (!($3 in seen)) { seen[$3] = 1; order[++n] = $3 }
        if ($4 != "strutil") peers[$3] = peers[$3] " " $4
        next
    }
    /^#/ || NF < 3 { next }
    { goal[$1, $2] = $3; if (NF >= 4) fixed[$1, $2] = $4
      if (!(($1, $2) in per) && NF < 4) { printf "no measured case %s vs %s\n", $1, $2; bad = 1 }
      if (NF >= 4 && index(peers[$1], " " $2) == 0) peers[$1] = peers[$1] " " $2 }
    END {
        print "| function | unit | library | peer | peer | ratio | goal |"
        print "|---|---|---|---|---|---|---|"
        for (i = 1; i <= n; ++i) {
            f = order[i]; lib = per[f, "strutil"]
            k = split(substr(peers[f], 2), list, " ")
            for (j = 1; j <= k; ++j) {
                p = list[j]
                pc = ((f, p) in fixed) ? fixed[f, p] : per[f, p]
                r = pc / lib
                g = ((f, p) in goal) ? goal[f, p] : ""
                mark = ""
                if (g != "") {
                    mark = r >= g ? "met" : (r >= 0.9 * g ? "within 10 %" : "MISSED")
                    if (r < 0.9 * g) bad = 1
                }
                printf "| %s | %s | %.2f | %s | %.2f | %.2f | %s |\n", \
                    (j == 1 ? f : ""), (j == 1 ? unit[f] : ""), lib, p, pc, r, \
                    (g == "" ? "" : "≥ " g " " mark)
            }
        }
        if (check && bad) { print "ARM instruction-count check failed"; exit 1 }
    }
' "$out/insn_regions.txt" "$out/insn_cases.txt" bench/arm/goals.txt

# The text segment as size(1) counts it: code, read-only data and the
# dynamic-linking tables.
text_bytes=$(arm-linux-gnueabi-size "$lib_dir/libstrutil.so.1" | awk 'NR == 2 { print $1 }')
echo
echo "libstrutil.so text on ARM: $text_bytes bytes (limit 24576)"
if [ "$check" -eq 1 ] && [ "$text_bytes" -ge 24576 ]; then
    echo "ARM text size check failed"
    exit 1
fi
