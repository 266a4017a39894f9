#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Korvane's whole truth table beside two Verilog simulators and a
# hand-written limit, measured in one run on the same random netlists and
# the same 32768 input vectors, and printed as one table:
#   - 15 inputs, 100 gates (bench/random_circuit.sh)
#   - 15 inputs, 100 devices with flip-flops, feedback and clock-wired
#     gates, no SR (bench/sequential_circuit.sh flip-flops)
#   - the same with SR flip-flops meeting S = R = 1 (... sr)
#   - 99 gates and one D flip-flop that drives nothing (... unused-flip-flop)
# Korvane runs headless from start to exit with the transcript written to a
# file; Icarus Verilog compiles and runs its test bench; the Verilator
# model, driven by a small C++ main (clock 1, eval, clock 0, eval, print the
# row) and built here, runs alone (its compile is timed apart); the
# hand-written C program computes the gates' table 64 rows at a time, the
# others' row by row on bytes, and writes it with one write. Every round
# runs each of them once, in turn; the figures are medians of the rounds,
# and the ratios to Korvane's time are given with their spread over the
# rounds (each round's Korvane against the same round's peer). The rows of
# all of them are compared before anything is printed.
#
# Usage: bench/simulators_bench.sh [BUILD_DIR] [ROUNDS]   (default build, 7)
# With KORVANE_BENCH_ICARUS=no, Icarus Verilog is left out (its rounds take
# seconds).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
rounds=${2:-7}
with_icarus=${KORVANE_BENCH_ICARUS:-yes}
case $build in /*) ;; *) build=$root/$build ;; esac
program=$build/korvane
[ -x "$program" ] || { echo "no $program: build it first" >&2; exit 2; }
tools/install-bench-deps >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
circuits=(gates flip-flops sr unused-flip-flop)
declare -A title=(
    [gates]="15 inputs, 100 gates"
    [flip-flops]="15 inputs, 100 devices with flip-flops, feedback and clock-wired gates, no SR"
    [sr]="the same with SR flip-flops meeting S = R = 1"
    [unused-flip-flop]="99 gates and one D flip-flop that drives nothing"
)

now_us() { echo "${EPOCHREALTIME/[.,]/}"; }
# Runs "$@" once and appends its microseconds to the file $times.
timed() {
    local start=${EPOCHREALTIME/[.,]/}
    "$@"
    echo "$((${EPOCHREALTIME/[.,]/} - start))" >>"$times"
}
median_ms() { sort -n "$1" | sed -n "$((($(wc -l <"$1") + 1) / 2))p" | awk '{printf "%.1f ms", $1 / 1000}'; }

korvane() { "$program" --display headless --keys circuit.keys --transcript korvane.txt; }
icarus() { iverilog -o bench.vvp bench.v circuit.v && vvp -n bench.vvp >icarus.txt; }
verilator_run() { obj/Vcircuit >verilator.txt; }
reference() { ./reference >reference.txt; }

declare -A compile_ms
for c in "${circuits[@]}"; do
    mkdir "$work/$c"
    if [ "$c" = gates ]; then bench/random_circuit.sh "$work/$c"; else bench/sequential_circuit.sh "$work/$c" 15 "$c"; fi
    (
        cd "$work/$c"
        cc -O2 -o reference reference.c
        start=$(now_us)
        verilator --cc --exe --build -O3 -j 4 -Wno-fatal --Mdir obj circuit.v main.cpp >verilator-build.log 2>&1 ||
            { cat verilator-build.log >&2; exit 1; }
        echo $((($(now_us) - start) / 1000)) >verilator-build.ms
    )
    compile_ms[$c]=$(cat "$work/$c/verilator-build.ms")
done

for ((r = 1; r <= rounds; r++)); do
    for c in "${circuits[@]}"; do
        cd "$work/$c"
        times=korvane.us timed korvane
        [ "$with_icarus" = no ] || times=icarus.us timed icarus
        times=verilator.us timed verilator_run
        times=reference.us timed reference
        cd "$root"
    done
done

for c in "${circuits[@]}"; do
    cd "$work/$c"
    grep '^Inputs: ' korvane.txt >korvane.rows
    rows=$(wc -l <korvane.rows)
    [ "$rows" -eq 32768 ] || { echo "$c: Korvane wrote $rows rows, not 32768" >&2; exit 1; }
    [ "$with_icarus" = no ] || grep '^Inputs: ' icarus.txt | cmp -s - korvane.rows || { echo "$c: Korvane's rows differ from Icarus Verilog's" >&2; exit 1; }
    cmp -s verilator.txt korvane.rows || { echo "$c: Korvane's rows differ from Verilator's" >&2; exit 1; }
    cmp -s reference.txt korvane.rows || { echo "$c: Korvane's rows differ from the C program's" >&2; exit 1; }
    cd "$root"
done

# The median of the first file's times over the second's (microseconds, a
# round a line), with the lowest and highest round's: "0.61 (0.55 to 0.70)".
ratio_spread() {
    paste "$1" "$2" | awk '{ print $1 / $2 }' | sort -g | awk '{ r[NR] = $1 } END { printf "%.2f (%.2f to %.2f)", r[int((NR + 1) / 2)], r[1], r[NR] }'
}

echo "Whole truth table to a file, start to exit, 32768 rows the same in all; medians of $rounds rounds run in turn,"
echo "Korvane's time over each peer's (Icarus Verilog's over Korvane's) with the lowest and highest round's in brackets:"
echo
echo "| circuit | Korvane | Icarus Verilog (compile + run) | Verilator model, C++ main | C program |"
echo "|---|---|---|---|---|"
for c in "${circuits[@]}"; do
    d=$work/$c
    icarus_cell="left out"
    [ "$with_icarus" = no ] || icarus_cell="$(median_ms "$d/icarus.us"), $(ratio_spread "$d/icarus.us" "$d/korvane.us") times Korvane's"
    echo "| ${title[$c]} | $(median_ms "$d/korvane.us") | $icarus_cell" \
        "| $(median_ms "$d/verilator.us"), Korvane $(ratio_spread "$d/korvane.us" "$d/verilator.us") of it" \
        "| $(median_ms "$d/reference.us"), Korvane $(ratio_spread "$d/korvane.us" "$d/reference.us") times |"
done
echo
echo "Verilator's compiles, apart: $(for c in "${circuits[@]}"; do printf '%s ms ' "${compile_ms[$c]}"; done)(in the order above)."
rss_kb=$(cd "$work/sr" && /usr/bin/time -f %M "$program" --display headless --keys circuit.keys --transcript korvane.txt 2>&1 >/dev/null | tail -n 1)
echo "Korvane's peak resident memory in the SR table: $((rss_kb / 1024)) MB ($rss_kb KB)."
