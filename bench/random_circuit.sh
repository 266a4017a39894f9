#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes one random circuit four ways into a folder: the key script that
# types it into Korvane and prints its truth table, a Verilog netlist with
# a test bench that applies the same 32768 input vectors, a C++ main that
# runs the Verilator model of the netlist over them, and a C program
# (reference.c) that computes the same gates on 64-bit words, 64 rows at a
# time, and writes the whole table with one write. All four print
# "Inputs: <15 digits> Outputs: <8 digits>" per row, highest number first.
#
# The circuit: 15 circuit inputs, 100 gates (AND, OR, NAND, NOR of 2 to 8
# inputs, XOR of 2), each input wired to a circuit input or to a gate with
# a lower number, circuit outputs 1 to 8 on gates 30, 40, ... 100.
#
# Usage: bench/random_circuit.sh FOLDER [SEED]   (seed 15 unless given)
set -euo pipefail
. "$(dirname "$0")/reference_c.sh"
dir=$1
RANDOM=${2:-15}
mkdir -p "$dir"
inputs=15 devices=100 outputs=8

keys=$dir/circuit.keys netlist=$dir/circuit.v
: >"$dir/gates.inc"
printf 'n%s\n%s\n%s\n' "$inputs" "$outputs" "$devices" >"$keys"
{
    echo "module circuit(input [$inputs:1] in, output [$outputs:1] out);"
    for ((i = 1; i <= devices; i++)); do
        kind=$((RANDOM % 5 + 1))
        if ((kind == 5)); then pins=2; else pins=$((RANDOM % 7 + 2)); fi
        printf '%s\n%s\n' "$kind" "$pins" >>"$keys"
        terms=() words=()
        for ((j = 1; j <= pins; j++)); do
            from=$((RANDOM % (inputs + i - 1)))
            if ((from < inputs)); then
                printf '0\n%s\n' $((from + 1)) >>"$keys"
                terms+=("in[$((from + 1))]")
                words+=("x$((from + 1))")
            else
                printf '%s\n' $((from - inputs + 1)) >>"$keys"
                terms+=("d$((from - inputs + 1))")
                words+=("d$((from - inputs + 1))")
            fi
        done
        case $kind in
            1) op='&' not='' ;;
            2) op='|' not='' ;;
            3) op='&' not='~' ;;
            4) op='|' not='~' ;;
            5) op='^' not='' ;;
        esac
        expression=${terms[0]}
        for term in "${terms[@]:1}"; do expression+=" $op $term"; done
        echo "  wire d$i = $not($expression);"
        word=${words[0]}
        for term in "${words[@]:1}"; do word+=" $op $term"; done
        echo "        const uint64_t d$i = $not($word);" >>"$dir/gates.inc"
    done
    for ((k = 1; k <= outputs; k++)); do
        d=$((devices - 10 * (outputs - k)))
        printf '%s\n' "$d" >>"$keys"
        echo "  assign out[$k] = d$d;"
        echo "        out[$k] = d$d;" >>"$dir/gates.inc"
    done
    echo "endmodule"
} >"$netlist"
printf 'tqy' >>"$keys"

cat >"$dir/bench.v" <<VERILOG
module bench;
  reg [$inputs:1] in;
  wire [$outputs:1] out;
  integer row;
  circuit c(.in(in), .out(out));
  initial begin
    for (row = 0; row < $((1 << inputs)); row = row + 1) begin
      in = row;
      #1 \$display("Inputs: %b Outputs: %b", in, out);
    end
    \$finish;
  end
endmodule
VERILOG

cat >"$dir/main.cpp" <<CPP
// Runs the Verilator model of the netlist over every input vector.
#include <cstdio>
#include "Vcircuit.h"
int main() {
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    Vcircuit model;
    char line[64];
    for (int row = 0; row < (1 << $inputs); ++row) {
        model.in = row;   // bit 0 of the port is in[1]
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

# The hand-written limit: the same gates on 64-bit words, 64 rows at a
# time (bit b of a word is row base + b), every row's line made in one
# buffer and written once.
{
    cat <<C
// The truth table of the netlist computed 64 rows at a time on 64-bit
// words and written with one write(2).
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { Inputs = $inputs, Outputs = $outputs, Rows = 1 << $inputs, LineBytes = 8 + $inputs + 10 + $outputs + 1 };

int main(void) {
    static const uint64_t low[6] = {0xAAAAAAAAAAAAAAAAULL, 0xCCCCCCCCCCCCCCCCULL, 0xF0F0F0F0F0F0F0F0ULL,
                                    0xFF00FF00FF00FF00ULL, 0xFFFF0000FFFF0000ULL, 0xFFFFFFFF00000000ULL};
    char* text = malloc((size_t)Rows * LineBytes);
    char* at = text;
    for (int base = 0; base < Rows; base += 64) {
        uint64_t x[Inputs + 1], out[Outputs + 1];
        for (int k = 1; k <= Inputs; ++k) x[k] = k <= 6 ? low[k - 1] : (((base >> (k - 1)) & 1) ? ~0ULL : 0);
C
    for ((k = 1; k <= inputs; k++)); do echo "        const uint64_t x$k = x[$k];"; done
    cat "$dir/gates.inc"
    cat <<C
        for (int b = 0; b < 64; ++b) {
            const int row = base + b;
            memcpy(at, "Inputs: ", 8);
            at += 8;
            for (int k = Inputs; k >= 1; --k) *at++ = (char)('0' + ((row >> (k - 1)) & 1));
            memcpy(at, " Outputs: ", 10);
            at += 10;
            for (int k = Outputs; k >= 1; --k) *at++ = (char)('0' + ((out[k] >> b) & 1));
            *at++ = '\n';
        }
    }
C
    c_write_table_and_return
} >"$dir/reference.c"
rm -f "$dir/gates.inc"
