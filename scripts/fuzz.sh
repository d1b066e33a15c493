#!/usr/bin/env bash
# Runs every libFuzzer target in fuzz/ for SECONDS (default 20) on the host's
# word paths (preset fuzz) and for SECONDS_32 (default SECONDS) on the 32-bit
# word paths of the ARM target (preset fuzz32), as many at once as there are
# cores. Each run starts from the committed seeds and dictionary and grows a
# working corpus under build/fuzz-corpus/ (kept between runs, never
# committed). Fails on any finding; the input that caused it is kept in
# build/fuzz-findings/. Prints per run: executions per second, total
# executions, corpus size and coverage (cov: edges, ft: features).
#
#     scripts/fuzz.sh            20 s per target and width
#     scripts/fuzz.sh 600        ten minutes each
#     scripts/fuzz.sh 20 5       20 s on the host paths, 5 s on the 32-bit ones
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
seconds_32=${2:-$seconds}
jobs=${FUZZ_JOBS:-$(nproc)}
targets=(nvp number format hex edit ucs2_to_utf8 utf8_to_ucs2 utf8_validate)

for preset in fuzz fuzz32; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$(nproc)" \
          --target $(printf 'fuzz_%s ' "${targets[@]}") -- --quiet
done

log_dir=build/fuzz-logs
findings=build/fuzz-findings
rm -rf "$log_dir"
mkdir -p "$log_dir" "$findings"

# One run: preset, target, seconds.
run_one() {
    local preset=$1 target=$2 secs=$3
    local corpus=build/fuzz-corpus/$preset/$target
    local log=$log_dir/$preset-$target.log
    mkdir -p "$corpus"
    if "build/$preset/fuzz/fuzz_$target" -max_total_time="$secs" \
           -dict="fuzz/dict/$target.dict" -print_final_stats=1 \
           -artifact_prefix="$findings/$preset-$target-" \
           "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
        local done_line execs
        done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1)
        execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        printf '%-7s %-14s ok    execs %-10s exec/s %-7s corpus %-12s cov %-5s ft %s\n' \
            "$preset" "$target" "$execs" \
            "$(sed -n 's/.*exec\/s: \([0-9]*\).*/\1/p' <<<"$done_line")" \
            "$(sed -n 's/.*corp: \([^ ]*\).*/\1/p' <<<"$done_line")" \
            "$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$done_line")" \
            "$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$done_line")"
    else
        printf '%-7s %-14s FOUND a fault: see %s\n' "$preset" "$target" "$log"
        grep -E 'ERROR|invariant broken|SUMMARY|Test unit written' "$log" | head -5 >&2
        return 1
    fi
}
export -f run_one
export log_dir findings

status=0
{
    for t in "${targets[@]}"; do echo "fuzz $t $seconds"; done
    for t in "${targets[@]}"; do echo "fuzz32 $t $seconds_32"; done
} | xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _ || status=1

if [ "$status" -ne 0 ]; then
    echo "fuzzing found faults: inputs in $findings/" >&2
    exit 1
fi
echo "fuzzing: no finding in ${#targets[@]} targets x 2 word widths"
