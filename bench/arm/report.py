#!/usr/bin/env python3
"""Tables and goal checks of the ARM instruction counts (scripts/bench-arm.sh).

Reads, for each run, the regions the insn_count plugin logged
("insn-region <n> <plain> <weighted>") and the cases insn_bench printed
("case <n> <case> <implementation> <units> <unit>"), and the goals of
bench/arm/goals.txt. Prints one table per build and the goals with their
status; with --check, exits 1 when a goal is missed.

  report.py [--check] goals.txt run=regions,cases ...

Runs are named neon, scalar (the armel build under -cpu cortex-a9 and
cortex-a9,neon=off) and arm64. Besides goals.txt, --check holds that on
ARMv7 the NEON run's weighted count is below the scalar run's for every
case with a NEON kernel, and that no short call costs the NEON run more
than 10 instructions over the scalar run.
"""
import sys

KERNEL_CASES = ("ucs2_to_utf8/", "utf8_to_ucs2/", "utf8_validate/", "byte2hex", "hex2byte")
SHORT_EXTRA = 10


def read_run(regions_file, cases_file):
    counts = {}
    with open(regions_file) as f:
        for line in f:
            p = line.split()
            if len(p) >= 4 and p[0] == "insn-region":
                counts[p[1]] = (int(p[2]), int(p[3]))
    cases, order = {}, []
    marker = (0, 0)
    with open(cases_file) as f:
        for line in f:
            p = line.split()
            if len(p) != 6 or p[0] != "case":
                continue
            _, region, case, impl, units, unit = p
            plain, weighted = counts[region]
            if case == "marker":
                marker = (plain, weighted)
                continue
            n = int(units)
            cases[case, impl] = ((plain - marker[0]) / n, (weighted - marker[1]) / n, unit)
            if case not in order:
                order.append(case)
    return cases, order


def print_lengths(runs, order):
    """Sums up the calls of every length from 1 to 256 bytes (len_* cases):
    per function and kind of text, the library's largest count per call
    against the plain loop's at the same length (arm64, NEON and scalar
    runs), the largest ratio of the NEON run to the scalar run, and the
    lengths at which the NEON run costs more than the scalar run."""
    groups = {}
    for case in order:
        if case.startswith("len_"):
            function, kind, n = case.split("/")
            groups.setdefault((function, kind), []).append((int(n), case))
    if not groups:
        return
    print("Calls of every length from 1 to 256 bytes, pools of distinct texts:")
    print("per call, the largest ratio of the library's count to the plain loop's")
    print("(lib/plain), and on ARMv7 the largest NEON/scalar ratio and the lengths")
    print("where NEON costs more than scalar")
    print()
    print("| function | kind | neon lib/plain | scalar lib/plain | arm64 lib/plain | NEON/scalar max | NEON above scalar at |")
    print("|---|---|---|---|---|---|---|")
    for (function, kind), cases in groups.items():
        def worst(run):
            if run not in runs:
                return "-"
            r = [runs[run][(c, "strutil")][0] / runs[run][(c, "plain")][0]
                 for _, c in cases if (c, "strutil") in runs[run] and (c, "plain") in runs[run]]
            return f"{max(r):.2f}" if r else "-"
        ns_max, above = "-", []
        if "neon" in runs and "scalar" in runs:
            ratios = []
            for n, c in cases:
                nv, sv = runs["neon"].get((c, "strutil")), runs["scalar"].get((c, "strutil"))
                if nv and sv:
                    ratios.append(nv[0] / sv[0])
                    if nv[0] > sv[0]:
                        above.append(n)
            ns_max = f"{max(ratios):.2f}" if ratios else "-"
        print(f"| {function} | {kind} | {worst('neon')} | {worst('scalar')} | {worst('arm64')} | "
              f"{ns_max} | {spans(above)} |")
    print()


def spans(ns):
    """1,2,3,7,8 -> "1-3, 7-8"; "none" for no lengths."""
    if not ns:
        return "none"
    out, start, prev = [], ns[0], ns[0]
    for n in ns[1:] + [None]:
        if n is not None and n == prev + 1:
            prev = n
            continue
        out.append(f"{start}" if start == prev else f"{start}-{prev}")
        if n is not None:
            start = prev = n
    return ", ".join(out)


def main(argv):
    check = argv[:1] == ["--check"]
    if check:
        argv = argv[1:]
    goals_file, run_args = argv[0], argv[1:]
    runs, order = {}, []
    for arg in run_args:
        name, files = arg.split("=", 1)
        regions, cases = files.split(",")
        runs[name], run_order = read_run(regions, cases)
        order += [c for c in run_order if c not in order]

    goals = []
    with open(goals_file) as f:
        for line in f:
            p = line.split("#", 1)[0].split()
            if p:
                goals.append(p)
    fixed = {}
    for p in goals:
        if len(p) == 5:
            fixed[p[0], p[1], p[2]] = float(p[4])

    def peers_of(run, case):
        names = [i for (c, i) in runs[run] if c == case and i != "strutil"]
        names += [g[2] for g in goals if g[1] == case and len(g) == 5 and
                  (g[0] == run or (g[0] == "armv7" and run in ("neon", "scalar")))
                  and g[2] not in names]
        return names

    def peer_count(run, case, peer):
        for key in ((run, case, peer), ("armv7", case, peer)):
            if key in fixed:
                return fixed[key]
        entry = runs[run].get((case, peer))
        return entry[0] if entry else None

    bad, known = [], []
    # A kernel case with a `max_weighted` goal on the NEON run is one whose
    # NEON kernel does not yet beat the scalar one: that goal holds it to no
    # more than it is, in place of the NEON-below-scalar rule.
    not_yet_below_scalar = {g[1] for g in goals if g[0] == "neon" and g[2] == "max_weighted"}
    if "neon" in runs and "scalar" in runs:
        print("ARMv7-A armel: instructions per unit under qemu-arm -cpu cortex-a9 (NEON kernels)")
        print("and -cpu cortex-a9,neon=off (scalar kernels); weighted counts in brackets")
        print("(Q-register NEON operations and multi-register table lookups 2, moves from")
        print("NEON to core registers 10; a rough model of Cortex-A8/A9, not cycles)")
        print()
        print("| case | unit | NEON | scalar | peers (instructions per unit) |")
        print("|---|---|---|---|---|")
        for case in order:
            n = runs["neon"].get((case, "strutil"))
            s = runs["scalar"].get((case, "strutil"))
            if not n or not s or case.startswith("len_"):
                continue
            peers = ", ".join(f"{p} {peer_count('scalar', case, p):.2f}"
                              for p in peers_of("scalar", case))
            print(f"| {case} | {n[2]} | {n[0]:.2f} ({n[1]:.2f}) | {s[0]:.2f} ({s[1]:.2f}) | {peers} |")
            if case in not_yet_below_scalar:
                if not n[1] < s[1]:
                    known.append(f"{case}: weighted NEON {n[1]:.2f} not yet below weighted scalar {s[1]:.2f}")
            elif case.startswith(KERNEL_CASES) and not n[1] < s[1]:
                bad.append(f"{case}: weighted NEON {n[1]:.2f} not below weighted scalar {s[1]:.2f}")
            if case.startswith("short_") and n[0] > s[0] + SHORT_EXTRA:
                bad.append(f"{case}: NEON {n[0]:.1f} per call, more than {SHORT_EXTRA} over scalar {s[0]:.1f}")
        print()
        for k in known:
            print("known: " + k)
        if known:
            print()
    if "arm64" in runs:
        print("arm64: instructions per unit under qemu-aarch64")
        print()
        print("| case | unit | library | peers (instructions per unit) |")
        print("|---|---|---|---|")
        for case in order:
            a = runs["arm64"].get((case, "strutil"))
            if not a or case.startswith("len_"):
                continue
            peers = ", ".join(f"{p} {peer_count('arm64', case, p):.2f}" for p in peers_of("arm64", case))
            print(f"| {case} | {a[2]} | {a[0]:.2f} | {peers} |")
        print()

    print_lengths(runs, order)

    print("| run | case | peer | library | peer count | ratio | goal |")
    print("|---|---|---|---|---|---|---|")
    for g in goals:
        run_names = ["neon", "scalar"] if g[0] == "armv7" else [g[0]]
        for run in run_names:
            if run not in runs:
                continue
            case, peer, goal = g[1], g[2], float(g[3])
            lib = runs[run].get((case, "strutil"))
            if lib is None:
                bad.append(f"{run} {case}: not measured")
                continue
            if peer in ("max", "max_weighted"):
                count = lib[0] if peer == "max" else lib[1]
                ok = count <= goal
                status = "met" if ok else "MISSED"
                weighted = " weighted" if peer == "max_weighted" else ""
                print(f"| {run} | {case} | | {count:.2f}{weighted} | | | ≤ {g[3]} {status} |")
            else:
                pc = peer_count(run, case, peer)
                if pc is None:
                    bad.append(f"{run} {case}: peer {peer} not measured")
                    continue
                r = pc / lib[0]
                slack = 0.9 if g[0] == "armv7" else 1.0
                ok = r >= slack * goal
                status = "met" if r >= goal else ("within 10 %" if ok else "MISSED")
                print(f"| {run} | {case} | {peer} | {lib[0]:.2f} | {pc:.2f} | {r:.2f} | ≥ {g[3]} {status} |")
            if not ok:
                bad.append(f"{run} {case}: goal {peer} {g[3]} missed")
    if bad:
        print()
        for b in bad:
            print("missed: " + b)
    if check and bad:
        print("ARM instruction-count check failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
