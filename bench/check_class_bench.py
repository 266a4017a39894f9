#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times korvane check on a class of 2000 circuit files (a benchmark, not a
test): correct 8-input adders, adders wrong in one gate or in their wiring,
flip-flop circuits, damaged and hostile files. Checks the class against a
truth-table test (256 rows) and a 20-step sequential test, on one worker
and on every core; then one 15-input, 100-device file against its whole
truth table (32768 rows). Prints files per second, seconds and the largest
resident size of any process of the check (a worker or the check itself).

Usage: bench/check_class_bench.py [BUILD_DIR] [RUNS]   (default build, 3)
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
KORVANE = os.path.abspath(os.path.join(BUILD, "korvane"))
CLASS_SIZE = 2000

AND, OR, NAND, NOR, XOR, INVERTER, D, T = 1, 2, 3, 4, 5, 6, 7, 8


def circuit_file(inputs, taps, devices):
    """The text of a circuit file: taps as (device, pin), devices as
    (kind, [(source device, source pin)...]), placed on a grid."""
    lines = [len(devices), inputs, len(taps)]
    for device, pin in taps:
        lines += [device, pin]
    for i, (kind, sources) in enumerate(devices, 1):
        lines += [len(sources), 2 if kind in (D, T) else 1, kind]
        for source in sources:
            lines += list(source)
        lines += [40 + 60 * (i % 10), 40 + 40 * (i // 10)]
    return "".join(f"{n}\r\n" for n in lines)


def adder():
    """A 4-bit ripple adder in signal order: inputs 1-4 A, 5-8 B; outputs
    1-4 the sum, 5 the carry out. 20 devices."""
    devices, sums, carry = [], [], None
    for bit in range(4):
        a, b = (0, 1 + bit), (0, 5 + bit)
        base = len(devices)
        if carry is None:
            devices += [(XOR, [a, b]), (AND, [a, b])]
            sums.append(base + 1)
            carry = (base + 2, 1)
            devices += [(OR, [carry, carry]), (AND, [carry, carry]), (OR, [(base + 3, 1), (base + 4, 1)])]
            carry = (base + 5, 1)
            continue
        devices += [(XOR, [a, b]), (XOR, [(base + 1, 1), carry]), (AND, [a, b]), (AND, [(base + 1, 1), carry]),
                    (OR, [(base + 3, 1), (base + 4, 1)])]
        sums.append(base + 2)
        carry = (base + 5, 1)
    return devices, [(s, 1) for s in sums] + [(carry[0], 1)]


def shift_and_count():
    """8 inputs: a 4-stage shift register of D flip-flops fed by input 1,
    and a 3-bit counter of T flip-flops enabled by input 2, all on the
    clock. Outputs 1-4 the stages, 5-7 the counter."""
    devices = [(D, [(0, 1), (0, 0)])] + [(D, [(i, 1), (0, 0)]) for i in range(1, 4)]
    devices += [(T, [(0, 2), (0, 0)]), (AND, [(0, 2), (5, 1)]), (T, [(6, 1), (0, 0)]),
                (AND, [(6, 1), (7, 1)]), (T, [(8, 1), (0, 0)])]
    return devices, [(1, 1), (2, 1), (3, 1), (4, 1), (5, 1), (7, 1), (9, 1)]


def wrong_gate(devices, rng):
    devices = list(devices)
    i = rng.randrange(len(devices))
    kind, sources = devices[i]
    devices[i] = ({XOR: OR, AND: NAND, OR: NOR, D: T, T: D}.get(kind, AND), sources)
    return devices


def wrong_wiring(devices, rng, inputs):
    devices = list(devices)
    i = rng.randrange(len(devices))
    kind, sources = devices[i]
    sources = list(sources)
    sources[rng.randrange(len(sources))] = (0, rng.randrange(1, inputs + 1))
    devices[i] = (kind, sources)
    return devices


def damaged(text, rng):
    choice = rng.randrange(3)
    if choice == 0:
        return text[: rng.randrange(1, len(text))] + "x7\r\n"
    if choice == 1:
        return "garbage\r\n" + text
    return text.replace("\r\n", "\r\nword\r\n", 1)


def hostile(rng):
    choice = rng.randrange(5)
    if choice == 0:
        return "30000\r\n8\r\n5\r\n"                       # more devices than the tables hold
    if choice == 1:
        return "1\r\n8\r\n1\r\n1\r\n1\r\n200\r\n1\r\n1\r\n"  # 200 input pins
    if choice == 2:
        return bytes(rng.randrange(256) for _ in range(4096)).decode("latin-1")
    if choice == 3:
        return " " * (1 << 20)                              # a megabyte of blanks
    return "-5\r\n-7\r\n-9\r\n" + "9" * 5000 + "\r\n"      # negative counts, a huge number


def make_adders(folder, rng):
    """CLASS_SIZE 8-input adders only: correct, wrong in a gate, wrong in
    their wiring."""
    add_devices, add_taps = adder()
    for n in range(CLASS_SIZE):
        roll = rng.random()
        devices = add_devices if roll < 0.6 else wrong_gate(add_devices, rng) if roll < 0.8 else wrong_wiring(add_devices, rng, 8)
        with open(os.path.join(folder, f"adder{n:04d}.kvn"), "w", newline="") as f:
            f.write(circuit_file(8, add_taps, devices))


def make_class(folder, rng):
    add_devices, add_taps = adder()
    seq_devices, seq_taps = shift_and_count()
    for n in range(CLASS_SIZE):
        roll = rng.random()
        name = f"student{n:04d}.kvn"
        if roll < 0.40:
            text = circuit_file(8, add_taps, add_devices)
        elif roll < 0.55:
            text = circuit_file(8, add_taps, wrong_gate(add_devices, rng))
        elif roll < 0.70:
            text = circuit_file(8, add_taps, wrong_wiring(add_devices, rng, 8))
        elif roll < 0.85:
            devices = seq_devices if rng.random() < 0.5 else wrong_gate(seq_devices, rng)
            text = circuit_file(8, seq_taps, devices)
        elif roll < 0.95:
            text = damaged(circuit_file(8, add_taps, add_devices), rng)
        else:
            text = hostile(rng)
            name = f"student{n:04d}\x1b[31m.kvn" if rng.random() < 0.3 else name
        with open(os.path.join(folder, name), "w", encoding="latin-1", newline="") as f:
            f.write(text)
    with open(os.path.join(folder, "..", "adder.KVN"), "w", newline="") as f:
        f.write(circuit_file(8, add_taps, add_devices))
    with open(os.path.join(folder, "..", "seq.KVN"), "w", newline="") as f:
        f.write(circuit_file(8, seq_taps, seq_devices))


def big_circuit(rng):
    """15 inputs, 100 devices: gates in signal order, every tenth a D
    flip-flop on the clock; 10 outputs."""
    devices = []
    for i in range(1, 101):
        if i % 10 == 0:
            devices.append((D, [(i - 1, 1), (0, 0)]))
        elif i <= 8:
            devices.append((i % 5 + 1, [(0, (2 * i - 2) % 15 + 1), (0, (2 * i - 1) % 15 + 1)]))
        else:
            devices.append((i % 5 + 1, [(i - 1, 1), (i - 8, 1)]))
    return circuit_file(15, [(100 - 9 * k, 1) for k in range(10)], devices)


PEAK_KB = [0]   # the largest resident size GNU time has seen of a check and its workers


def run_check(arguments):
    """Best wall time of RUNS runs, and the exit status. GNU time gives the
    largest resident size of the check or any of its workers."""
    best, status = None, None
    for _ in range(RUNS):
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", KORVANE, "check"] + arguments, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True)
        elapsed = time.perf_counter() - start
        status = done.returncode
        PEAK_KB[0] = max(PEAK_KB[0], int(done.stderr.split()[-1]))
        best = elapsed if best is None else min(best, elapsed)
    return best, status


def main():
    if not os.access(KORVANE, os.X_OK):
        sys.exit(f"no {KORVANE}: build it first")
    work = tempfile.mkdtemp(prefix="korvane-check-bench-")
    try:
        rng = random.Random(2000)
        folder = os.path.join(work, "class")
        os.mkdir(folder)
        make_class(folder, rng)
        truth = os.path.join(work, "adder.kvt")
        subprocess.run([KORVANE, "tests", "-o", truth, os.path.join(work, "adder.KVN")], check=True)
        steps = os.path.join(work, "seq.steps")
        with open(steps, "w") as f:
            f.write("".join(f"inputs {rng.randrange(2)} {rng.randrange(2)} 0 0 0 0 0 0\nclock\n" for _ in range(10)))
        sequential = os.path.join(work, "seq.kvt")
        subprocess.run([KORVANE, "tests", "-o", sequential, os.path.join(work, "seq.KVN"), steps], check=True)
        cores = len(os.sched_getaffinity(0))
        print(f"class of {CLASS_SIZE} files; best of {RUNS} runs; {cores} cores")
        adders = os.path.join(work, "adders")
        os.mkdir(adders)
        make_adders(adders, rng)
        for label, tests, files in (("truth table (256 rows)", truth, folder), ("20 steps, sequential", sequential, folder),
                                    ("adders only, truth table", truth, adders)):
            for jobs in (1, cores):
                seconds, status = run_check(["--jobs", str(jobs), tests, files])
                print(f"{label:24} --jobs {jobs:2}: {seconds:6.3f} s, {CLASS_SIZE / seconds:8.0f} files/s (status {status})")
        print(f"largest resident size of a check or a worker, the class: {PEAK_KB[0] / 1024:.1f} MB")
        big = os.path.join(work, "BIG.KVN")
        with open(big, "w", newline="") as f:
            f.write(big_circuit(rng))
        big_tests = os.path.join(work, "big.kvt")
        with open(big_tests, "w") as f:
            f.write("truth\n" + subprocess.run([KORVANE, "truth", big], capture_output=True, text=True, check=True)
                    .stdout.replace("Inputs: ", "").replace(" Outputs: ", " ").split("\n", 1)[1])
        seconds, status = run_check(["--jobs", "1", big_tests, big])
        print(f"15 inputs, 100 devices, 32768-row truth test: {seconds:6.3f} s (status {status})")
        print(f"largest resident size of a check or a worker, the big file included: {PEAK_KB[0] / 1024:.1f} MB")
    finally:
        shutil.rmtree(work)


main()
