#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times the whole headless run of a 32768-row truth table, start-up to
# exit: New with 15 circuit inputs, 100 devices and 10 circuit outputs,
# then T and quit. The key script is built here on the fly.
#
# Usage: bench/truth_table_bench.sh [BUILD_DIR] [RUNS]   (default build, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
program=$build/korvane
[ -x "$program" ] || { echo "no $program: build it first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keys=$work/truth.keys

# Devices 1..100: every tenth a D flip-flop on the clock whose D is the
# device before it; the others two-input gates (AND, OR, NAND, NOR, XOR in
# turn), devices 1..8 on the circuit inputs, the rest on devices i-1 and
# i-8, so the circuit is a chain and tree in signal order. A source that is
# a flip-flop gets the pin question (answered 1 for Q).
is_flip_flop() { (( $1 % 10 == 0 )); }
source_answer() {   # device number of a source, plus its pin when asked
    local d=$1
    if is_flip_flop "$d"; then printf '%s\n1\n' "$d"; else printf '%s\n' "$d"; fi
}
{
    printf 'n15\n10\n100\n'
    for ((i = 1; i <= 100; i++)); do
        if is_flip_flop "$i"; then
            printf '7\n'
            source_answer $((i - 1))
            printf '0\n0\n'
        elif ((i <= 8)); then
            printf '%s\n2\n' $((i % 5 + 1))
            printf '0\n%s\n0\n%s\n' $(((2 * i - 2) % 15 + 1)) $(((2 * i - 1) % 15 + 1))
        else
            printf '%s\n2\n' $((i % 5 + 1))
            source_answer $((i - 1))
            source_answer $((i - 8))
        fi
    done
    for ((d = 91; d <= 100; d++)); do
        printf '%s\n' "$d"
        if is_flip_flop "$d"; then printf '1\n'; fi
    done
    printf 'tqy'
} >"$keys"

run_once() {   # one run with the transcript to a file; prints milliseconds
    local start end
    start=$(date +%s%N)
    "$program" --display headless --keys "$keys" --transcript "$work/transcript.txt" --events "$work/events.txt"
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

times=()
for ((r = 1; r <= runs; r++)); do times+=("$(run_once)"); done
rows=$(grep -c '^Inputs: ' "$work/transcript.txt" || true)
[ "$rows" -eq 32768 ] || { echo "expected 32768 rows, got $rows" >&2; exit 1; }
tail -n 1 "$work/events.txt" | grep -qx 'exit 0' || { echo "the run did not quit with 0" >&2; exit 1; }
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "truth table, 15 inputs, 100 devices, 32768 rows: $runs runs, ms: $(echo $sorted)"
echo "min $(echo "$sorted" | head -n 1) ms, median $(echo "$sorted" | sed -n "$(((runs + 1) / 2))p") ms"
