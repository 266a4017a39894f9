#!/usr/bin/env bash
# Korvane's whole truth table beside two Verilog simulators, measured in
# one run on the same random circuit and the same 32768 input vectors
# (bench/random_circuit.sh): Korvane headless from start to exit with the
# transcript written, Icarus Verilog compiling and running its test bench,
# and the Verilator model's run alone (its compile is timed apart). The
# rows of all three are compared. Installs iverilog, verilator and time
# with apt-get where they are missing.
#
# Usage: bench/simulators_bench.sh [BUILD_DIR] [RUNS]   (default build, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
program=$PWD/$build/korvane
[ -x "$program" ] || { echo "no $program: build it first" >&2; exit 2; }

missing=()
command -v iverilog >/dev/null || missing+=(iverilog)
command -v verilator >/dev/null || missing+=(verilator)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" build-essential >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench/random_circuit.sh "$work"
cd "$work"

# Microseconds now, from bash's own clock: no process is started to read it.
now_us() { local t=${EPOCHREALTIME/[.,]/}; echo "$t"; }
# Runs "$@" RUNS times; prints the microseconds of each run, sorted.
time_runs() {
    local r start end
    for ((r = 1; r <= runs; r++)); do
        start=${EPOCHREALTIME/[.,]/}
        "$@"
        end=${EPOCHREALTIME/[.,]/}
        echo "$((end - start))"
    done | sort -n
}
median_ms() { sed -n "$(((runs + 1) / 2))p" | awk '{printf "%.1f", $1 / 1000}'; }
min_ms() { head -n 1 | awk '{printf "%.1f", $1 / 1000}'; }

korvane() { "$program" --display headless --keys circuit.keys --transcript korvane.txt; }
icarus() { iverilog -o bench.vvp bench.v circuit.v && vvp -n bench.vvp >icarus.txt; }
verilator_run() { obj/Vcircuit >verilator.txt; }

start=$(now_us)
verilator --cc --exe --build -O3 -j 4 --Mdir obj circuit.v main.cpp >verilator-build.log 2>&1 ||
    { cat verilator-build.log >&2; exit 1; }
verilator_build_ms=$((($(now_us) - start) / 1000))

korvane_times=$(time_runs korvane)
icarus_times=$(time_runs icarus)
verilator_times=$(time_runs verilator_run)

grep '^Inputs: ' korvane.txt >korvane.rows
grep '^Inputs: ' icarus.txt >icarus.rows
rows=$(wc -l <korvane.rows)
[ "$rows" -eq 32768 ] || { echo "Korvane wrote $rows rows, not 32768" >&2; exit 1; }
cmp -s korvane.rows icarus.rows || { echo "Korvane's rows differ from Icarus Verilog's" >&2; exit 1; }
cmp -s korvane.rows verilator.txt || { echo "Korvane's rows differ from Verilator's" >&2; exit 1; }
rss_kb=$(/usr/bin/time -f %M "$program" --display headless --keys circuit.keys --transcript korvane.txt 2>&1 >/dev/null | tail -n 1)

echo "random circuit: 15 inputs, 100 gates of 2 to 8 inputs, 8 outputs; 32768 rows, the same in all three"
printf '| %-58s | %10s | %10s |\n' "start to exit, $runs runs" "median ms" "min ms"
printf '|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..60})" "$(printf -- '-%.0s' {1..12})" "$(printf -- '-%.0s' {1..12})"
printf '| %-58s | %10s | %10s |\n' "Korvane headless, transcript written" "$(median_ms <<<"$korvane_times")" "$(min_ms <<<"$korvane_times")"
printf '| %-58s | %10s | %10s |\n' "Icarus Verilog, compile and run" "$(median_ms <<<"$icarus_times")" "$(min_ms <<<"$icarus_times")"
printf '| %-58s | %10s | %10s |\n' "Verilator model, its run alone (compile ${verilator_build_ms} ms apart)" "$(median_ms <<<"$verilator_times")" "$(min_ms <<<"$verilator_times")"
echo "Korvane's peak resident memory in that run: $((rss_kb / 1024)) MB ($rss_kb KB)"
