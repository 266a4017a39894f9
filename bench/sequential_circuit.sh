#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes one random circuit with flip-flops three ways into a folder, as
# bench/random_circuit.sh does for gates: the key script that types it into
# Korvane and prints its truth table (circuit.keys), a Verilog model of the
# same table with a test bench (circuit.v, bench.v), a C++ main that runs
# the Verilator model (main.cpp), and a hand-written C program of the same
# two passes on bytes, every row's line made in one buffer and written
# once (reference.c). All four print "Inputs: <15 digits> Outputs: <8
# digits>" per row.
#
# The Verilog model does what Korvane does for each row: on a rising edge
# of clk, one pass with the clock pins at 1 in which every device computes
# from the values before it (non-blocking), then one pass with the clock
# pins at 0 in device order, each device from the values of the devices
# before it in this same pass (blocking). Q and Q-bar are kept apart and
# start at 0, as the circuit's tables do after New.
#
# Kinds:
#   flip-flops        15 circuit inputs, 100 devices: gates of 2 to 4
#                     inputs, inverters, D, T and JK flip-flops; a source is
#                     any device (feedback), a circuit input or, now and
#                     then, the clock (clock-wired gates); most flip-flops
#                     on the clock, some clocked by a signal
#   sr                the same with SR flip-flops among them, whose S and R
#                     meet 1 and 1 in many rows
#   unused-flip-flop  99 gates in signal order and one D flip-flop on the
#                     clock (device 55) that no device and no output reads
#
# Usage: bench/sequential_circuit.sh FOLDER SEED KIND
set -euo pipefail
. "$(dirname "$0")/reference_c.sh"
dir=$1
RANDOM=$2
kind=$3
mkdir -p "$dir"
inputs=15 devices=100 outputs=8
unused=55
case $kind in flip-flops | sr | unused-flip-flop) ;; *) echo "unknown kind $kind" >&2; exit 2 ;; esac

# Device types first, so that the pins of a source can be chosen.
types=(0)
for ((i = 1; i <= devices; i++)); do
    if [ "$kind" = unused-flip-flop ]; then
        if ((i == unused)); then types+=(7); else types+=($((RANDOM % 5 + 1))); fi
        continue
    fi
    pick=$((RANDOM % 20))
    if ((pick < 11)); then types+=($((pick % 5 + 1)))
    elif ((pick < 13)); then types+=(6)
    elif ((pick < 15)); then types+=(7)
    elif ((pick < 17)); then types+=(8)
    elif ((pick < 18)); then types+=(10)
    elif [ "$kind" = sr ]; then types+=(9)
    else types+=($((RANDOM % 3 == 0 ? 10 : 7)))
    fi
done
is_flip_flop() { ((${types[$1]} >= 7)); }
# Sets $pins to device $1's pin count (in this shell: a subshell would
# draw from a generator of its own, and the seed would not fix the circuit).
pin_count() {
    case ${types[$1]} in
        6) pins=1 ;; 7 | 8) pins=2 ;; 9 | 10) pins=3 ;; *) pins=$((RANDOM % 3 + 2)) ;;
    esac
}

keys=$dir/circuit.keys
printf 'n%s\n%s\n%s\n' "$inputs" "$outputs" "$devices" >"$keys"
# Per device: Verilog of its next Q in each pass; $1 of pass1 reads the
# values before the pass (q_/qb_ copies), pass 2 the values as they stand.
pass1=() pass2=()

# One source: writes its answers to the key script and sets $source to
# its Verilog for the pass (PASS: 1 or 2). Sets source_kind too.
source_for() {   # device pin_number role(data|clock)
    local i=$1 role=$3 from pick
    pick=$((RANDOM % 20))
    if [ "$kind" = unused-flip-flop ]; then
        if [ "$role" = clock ]; then source_answer=$'0\n0\n'; source1="1'b1"; source2="1'b0"; return; fi
        from=$((RANDOM % (inputs + i - 1)))
        if ((from < inputs)) || ((from - inputs + 1 == unused)); then
            source_answer=$'0\n'"$((from % inputs + 1))"$'\n'
            source1="in[$((from % inputs + 1))]" source2=$source1
        else
            from=$((from - inputs + 1))
            source_answer="$from"$'\n'
            source1="q_$from" source2="q$from"
        fi
        return
    fi
    if { [ "$role" = clock ] && ((pick < 14)); } || { [ "$role" = data ] && ((pick == 0)); }; then
        source_answer=$'0\n0\n'; source1="1'b1"; source2="1'b0"   # the clock
    elif ((pick < 8)); then
        from=$((RANDOM % inputs + 1))
        source_answer=$'0\n'"$from"$'\n'; source1="in[$from]"; source2=$source1
    else
        from=$((RANDOM % devices + 1))
        local pin=1
        if is_flip_flop "$from" && ((RANDOM % 2)); then pin=2; fi
        # The pin is asked unless the source, entered already (or this very
        # device), has one output.
        if ((from <= i)) && ! is_flip_flop "$from"; then source_answer="$from"$'\n'
        else source_answer="$from"$'\n'"$pin"$'\n'; fi
        if ((pin == 1)); then source1="q_$from" source2="q$from"; else source1="qb_$from" source2="qb$from"; fi
    fi
}

for ((i = 1; i <= devices; i++)); do
    type=${types[$i]}
    printf '%s\n' "$type" >>"$keys"
    pin_count "$i"
    ((type <= 5)) && printf '%s\n' "$pins" >>"$keys"
    a1=() a2=()
    for ((j = 1; j <= pins; j++)); do
        role=data
        if { ((type == 7 || type == 8)) && ((j == 2)); } || { ((type == 9 || type == 10)) && ((j == 3)); }; then role=clock; fi
        source_for "$i" "$j" "$role"
        printf '%s' "$source_answer" >>"$keys"
        a1+=("$source1") a2+=("$source2")
    done
    for pass in 1 2; do
        if ((pass == 1)); then p=("${a1[@]}") q="q_$i"; else p=("${a2[@]}") q="q$i"; fi
        case $type in
            1 | 3) e=${p[0]}; for t in "${p[@]:1}"; do e+=" & $t"; done ;;
            2 | 4) e=${p[0]}; for t in "${p[@]:1}"; do e+=" | $t"; done ;;
        esac
        case $type in
            1 | 2) e="($e)" ;;
            3 | 4) e="~($e)" ;;
            5) e="(${p[0]} ^ ${p[1]})" ;;
            6) e="~${p[0]}" ;;
            7) e="(${p[1]} ? ${p[0]} : $q)" ;;
            8) e="((${p[1]} & ${p[0]}) ? ~$q : $q)" ;;
            9) e="(${p[2]} ? ((${p[0]} & ~${p[1]}) ? 1'b1 : ((~${p[0]} & ${p[1]}) ? 1'b0 : $q)) : $q)" ;;
            10) e="(${p[2]} ? ((${p[0]} & ~${p[1]}) ? 1'b1 : ((~${p[0]} & ${p[1]}) ? 1'b0 : ((${p[0]} & ${p[1]}) ? ~$q : $q))) : $q)" ;;
        esac
        if ((pass == 1)); then pass1+=("$e"); else pass2+=("$e"); fi
    done
done
out_digits=()
for ((k = 1; k <= outputs; k++)); do
    d=$((devices - 10 * (outputs - k)))
    ((d == unused)) && d=$((d + 1))
    printf '%s\n' "$d" >>"$keys"
    if is_flip_flop "$d"; then printf '1\n' >>"$keys"; fi
    out_digits+=("q$d")
done
printf 'tqy' >>"$keys"

{
    echo "// Korvane's truth table rows for this circuit: one rising edge of clk per row."
    echo "module circuit(input clk, input [$inputs:1] in, output [$outputs:1] out);"
    for ((i = 1; i <= devices; i++)); do echo "  reg q$i = 1'b0, qb$i = 1'b0, q_$i, qb_$i;"; done
    echo "  always @(posedge clk) begin"
    echo "    // The values before the pass with the clock pins at 1."
    for ((i = 1; i <= devices; i++)); do echo "    q_$i = q$i; qb_$i = qb$i;"; done
    for ((i = 1; i <= devices; i++)); do echo "    q$i = ${pass1[$((i - 1))]}; qb$i = ~q$i;"; done
    echo "    // The pass in device order with the clock pins at 0."
    for ((i = 1; i <= devices; i++)); do echo "    q$i = ${pass2[$((i - 1))]}; qb$i = ~q$i;"; done
    echo "  end"
    for ((k = 1; k <= outputs; k++)); do echo "  assign out[$k] = ${out_digits[$((k - 1))]};"; done
    echo "endmodule"
} >"$dir/circuit.v"

cat >"$dir/bench.v" <<VERILOG
module bench;
  reg clk = 0;
  reg [$inputs:1] in;
  wire [$outputs:1] out;
  integer row;
  circuit c(.clk(clk), .in(in), .out(out));
  initial begin
    for (row = 0; row < $((1 << inputs)); row = row + 1) begin
      in = row;
      #1 clk = 1;
      #1 \$display("Inputs: %b Outputs: %b", in, out);
      clk = 0;
    end
    \$finish;
  end
endmodule
VERILOG

# The Verilog of a pass as C on values 0 and 1: ~ turns to !, the clock's
# levels to digits.
as_c() { local e=${1//\~/!}; e=${e//1\'b1/1}; e=${e//1\'b0/0}; printf '%s' "$e"; }
{
    cat <<C
// The truth table of the circuit with flip-flops: per row the pass with the
// clock pins at 1 on the values before it, then the pass in device order
// with them at 0, every value a byte of 0 or 1 in a local, the whole table
// written with one write(2).
#include <stdlib.h>
#include <unistd.h>

enum { Inputs = $inputs, Outputs = $outputs, Rows = 1 << $inputs, LineBytes = 8 + $inputs + 10 + $outputs + 1 };

int main(void) {
    char* text = malloc((size_t)Rows * LineBytes);
    char* at = text;
    unsigned char in[Inputs + 1];
C
    for ((i = 1; i <= devices; i++)); do echo "    unsigned char q$i = 0, qb$i = 0, q_$i, qb_$i;"; done
    cat <<C
    for (int row = 0; row < Rows; ++row) {
        for (int k = 1; k <= Inputs; ++k) in[k] = (unsigned char)((row >> (k - 1)) & 1);
C
    for ((i = 1; i <= devices; i++)); do echo "        q_$i = q$i; qb_$i = qb$i;"; done
    for ((i = 1; i <= devices; i++)); do echo "        q$i = $(as_c "${pass1[$((i - 1))]}"); qb$i = !q$i;"; done
    for ((i = 1; i <= devices; i++)); do echo "        q$i = $(as_c "${pass2[$((i - 1))]}"); qb$i = !q$i;"; done
    echo "        const unsigned char out[Outputs + 1] = {0$(for d in "${out_digits[@]}"; do printf ', %s' "$d"; done)};"
    cat <<C
        for (const char* c = "Inputs: "; *c; ++c) *at++ = *c;
        for (int k = Inputs; k >= 1; --k) *at++ = (char)('0' + ((row >> (k - 1)) & 1));
        for (const char* c = " Outputs: "; *c; ++c) *at++ = *c;
        for (int k = Outputs; k >= 1; --k) *at++ = (char)('0' + out[k]);
        *at++ = '\n';
    }
C
    c_write_table_and_return
} >"$dir/reference.c"

cat >"$dir/main.cpp" <<CPP
// Runs the Verilator model of the circuit over every row: one rising edge
// of clk per row.
#include <cstdio>
#include "Vcircuit.h"
int main() {
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    Vcircuit model;
    model.clk = 0;
    model.eval();
    char line[64];
    for (int row = 0; row < (1 << $inputs); ++row) {
        model.in = row;   // bit 0 of the port is in[1]
        model.clk = 1;
        model.eval();
        model.clk = 0;
        model.eval();
        int at = 0;
        for (const char c : "Inputs: ") if (c) line[at++] = c;
        for (int k = $inputs; k >= 1; --k) line[at++] = ((row >> (k - 1)) & 1) ? '1' : '0';
        for (const char c : " Outputs: ") if (c) line[at++] = c;
        for (int k = $outputs; k >= 1; --k) line[at++] = ((model.out >> (k - 1)) & 1) ? '1' : '0';
        line[at++] = '\n';
        std::fwrite(line, 1, at, stdout);
    }
    model.final();
}
CPP
