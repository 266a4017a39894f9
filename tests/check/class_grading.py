#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A class of 30 students and three assignments (a full adder, a 2-to-1
multiplexer, a 3-bit counter), graded as a teacher would: with tests
written from the manual page and with tests made by `korvane tests` from
answer keys numbered both ways, and a roster. Every correct circuit,
whatever its numbering, must pass; every wrong one fail with a reason that
names inputs and outputs; the damaged and missing ones be named. The
reports are read back by Python's csv and json, its XML parser and
junitparser, and the autograders' results file by its documented keys.

usage: class_grading.py KORVANE FOLDER   (FOLDER: an empty folder to work in)
"""
import csv
import io
import json
import os
import random
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import junitparser

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import circuits  # noqa: E402

KORVANE, WORK = os.path.abspath(sys.argv[1]), sys.argv[2]
STUDENTS = ["s%02d" % n for n in range(1, 31)]
rng = random.Random(31)
failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def shuffled(circuit):
    order = list(range(1, len(circuit.devices) + 1))
    rng.shuffle(order)
    return circuit.kvn(order)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def korvane(*arguments):
    run = subprocess.run([KORVANE] + list(arguments), cwd=WORK, capture_output=True)
    return run.returncode, run.stdout.decode("utf-8", "surrogateescape"), run.stderr.decode("utf-8", "surrogateescape")


# ---- the class -------------------------------------------------------------

def adder_of(n):
    """(bytes or None, correct): what student n hands in for the adder."""
    if n == 30:
        return None, None
    if n == 28:
        whole = circuits.full_adder().kvn()
        return whole[: len(whole) // 2], None                                  # cut in half
    if 21 <= n <= 23:
        return circuits.full_adder("and").kvn(), False                       # carry by AND
    if 24 <= n <= 25:
        c = circuits.full_adder()
        c.devices[1] = ("or", c.devices[1][1])                                # sum by OR
        return shuffled(c), False
    variants = [lambda: circuits.full_adder().kvn(), lambda: circuits.full_adder().kvn([5, 1, 2, 3, 4]),
                lambda: shuffled(circuits.full_adder()), lambda: shuffled(circuits.full_adder_nand())]
    return variants[n % 4](), True


def mux_of(n):
    if n == 29:
        return None, None
    if n == 30:
        return b"", None                                                      # an empty file
    if 25 <= n <= 27:
        return shuffled(circuits.mux(select_inverted=True)), False
    return (circuits.mux().kvn() if n % 2 else shuffled(circuits.mux())), True


def counter_of(n):
    if 26 <= n <= 28:
        return shuffled(circuits.counter("t", broken=True)), False
    kind = ["t", "jk", "d"][n % 3]
    return (shuffled(circuits.counter(kind)) if n % 2 else circuits.counter(kind).kvn()), True


ASSIGNMENTS = {"adder": adder_of, "mux": mux_of, "counter": counter_of}
truth = {}   # assignment -> {student: True correct, False wrong, None damaged or missing}
for assignment, make in ASSIGNMENTS.items():
    truth[assignment] = {}
    for n, student in enumerate(STUDENTS, 1):
        data, correct = make(n)
        truth[assignment][student] = correct
        if data is not None:
            write(os.path.join(WORK, assignment, student + ".kvn"), data)
# A second, later file of s27's adder: noted, not counted; s30's misnamed adder.
write(os.path.join(WORK, "adder", "s27-late.kvn"), circuits.full_adder("and").kvn())
write(os.path.join(WORK, "adder", "s30.KVN.txt"), circuits.full_adder().kvn())
with open(os.path.join(WORK, "roster.txt"), "w") as f:
    f.write("# the class\n" + "\n".join(STUDENTS) + "\n")

# ---- tests written from the manual page ------------------------------------

ADDER_ROWS = ["000 00", "001 01", "010 01", "011 10", "100 01", "101 10", "110 10", "111 11"]
MUX_ROWS = ["000 0", "001 1", "010 0", "011 1", "100 0", "101 0", "110 1", "111 1"]
with open(os.path.join(WORK, "adder-manual.kvt"), "w") as f:
    f.write("case adds\npoints 8\ntruth settled\n" + "\n".join(ADDER_ROWS) + "\n")
with open(os.path.join(WORK, "mux-manual.kvt"), "w") as f:
    f.write("case selects\npoints 4\ntruth settled\n" + "\n".join(MUX_ROWS) +
            "\ncase select 1 takes D1\nhidden\ninputs 0 1 1\nsettle\nexpect 1\n")
counter = "case counts while enabled\npoints 4\ninputs 1\nsettle\n"
for value in list(range(1, 8)) + [0]:
    counter += "clock\nsettle\nexpect %d %d %d\n" % (value & 1, value >> 1 & 1, value >> 2 & 1)
counter += "case holds while disabled\ncontinue\ninputs 0\nsettle\nclock\nsettle\nexpect 0 0 0\n"
with open(os.path.join(WORK, "counter-manual.kvt"), "w") as f:
    f.write(counter)

# ---- tests made from answer keys numbered both ways ------------------------

keys = {
    "adder": [circuits.full_adder().kvn(), circuits.full_adder().kvn([5, 1, 2, 3, 4])],
    "mux": [circuits.mux().kvn(), circuits.mux().kvn([4, 3, 2, 1])],
    "counter": [circuits.counter("jk").kvn(), circuits.counter("d").kvn([4, 5, 6, 7, 8, 1, 2, 3])],
}
with open(os.path.join(WORK, "counter.steps"), "w") as f:
    f.write("case counts\ninputs 1\n" + "clock\nexpect\n" * 9 + "case holds\ncontinue\ninputs 0\nclock\nexpect\n")
test_files = {a: [a + "-manual.kvt"] for a in ASSIGNMENTS}
for assignment, references in keys.items():
    for k, data in enumerate(references):
        write(os.path.join(WORK, "keys", "%s%d.KVN" % (assignment, k)), data)
        made = "%s-made%d.kvt" % (assignment, k)
        steps = ["counter.steps"] if assignment == "counter" else []
        status, _, said = korvane("tests", "-o", made, "keys/%s%d.KVN" % (assignment, k), *steps)
        expect(status == 0, "korvane tests on %s key %d: %s" % (assignment, k, said))
        # A key numbered against its signals is said to be, on standard error
        # (a counter's flip-flops are always driven by gates numbered above them).
        expect((k == 1 or assignment == "counter") == ("not numbered below it" in said), "%s key %d: %r" % (assignment, k, said))
        test_files[assignment].append(made)

# ---- grading ---------------------------------------------------------------


def check(assignment, tests, report_format):
    status, out, err = korvane("check", "--roster", "roster.txt", "--format", report_format, tests, assignment)
    expect(status == 1, "%s %s: status %d %s" % (assignment, tests, status, err))
    return out


for assignment in ASSIGNMENTS:
    for tests in test_files[assignment]:
        report = json.loads(check(assignment, tests, "json"))
        counted = [f for f in report["files"] if f.get("counted", True)]
        by_student = {f["student"]: f for f in counted}
        expect(sorted(by_student) == STUDENTS, "%s %s: students %s" % (assignment, tests, sorted(by_student)))
        for student, correct in truth[assignment].items():
            f = by_student[student]
            where = "%s %s %s" % (assignment, tests, student)
            if correct:
                expect(f["passed"] and f["points"] == f["possible"] > 0, where + " should pass: " + json.dumps(f))
                continue
            expect(not f["passed"], where + " should fail")
            if correct is False:
                shown = [c for c in f["cases"] if not c["passed"] and not c.get("hidden")]
                expect(shown and all(c["inputs"] and "expected " in c["message"] and "got " in c["message"]
                                     and "=" in c["expected"] for c in shown), where + ": " + json.dumps(f))
            elif f["file"] == student:
                expect(f["error"] == "no submission", where + ": " + json.dumps(f))
            else:
                expect(f["error"].startswith("Not a circuit file:"), where + ": " + json.dumps(f))
        expect(report["passed"] == sum(1 for c in truth[assignment].values() if c), assignment + " passed count")
        expect(report["failed"] == sum(1 for c in truth[assignment].values() if not c), assignment + " failed count")

    tests = test_files[assignment][0]
    # The text: one line a student, the missing and damaged named.
    text = check(assignment, tests, "text")
    not_checked = ", 1 path not checked" if assignment == "adder" else ""
    expect(text.endswith("%d passed, %d failed%s\n" % (sum(1 for c in truth[assignment].values() if c),
                                                        sum(1 for c in truth[assignment].values() if not c), not_checked)), text)
    # CSV: a row a case of each file, points and possible on every row.
    rows = list(csv.DictReader(io.StringIO(check(assignment, tests, "csv"), newline="")))
    for row in rows:
        if row["result"] in ("passed", "failed", "error"):
            expect(row["points"].isdigit() and row["possible"].isdigit(), "csv row " + repr(row))
    expect({r["student"] for r in rows} >= set(STUDENTS), assignment + " csv students")
    # JUnit: parsed whole, then by junitparser; points as properties of each case.
    junit = check(assignment, tests, "junit")
    ElementTree.fromstring(junit)
    xml = junitparser.JUnitXml.fromstring(junit)
    for suite in xml:
        if suite.name == "not checked":
            expect(suite.skipped == len(list(suite)), "junit skipped paths")
            continue
        for case in suite:
            properties = case.child(junitparser.Properties)
            expect(properties is not None and {p.name for p in properties} == {"points", "possible"}, "junit " + suite.name)
            expect("." not in (case.classname or ""), "junit classname " + repr(case.classname))
    # The autograders' results file: one a student, by its documented keys.
    results = [json.loads(line) for line in check(assignment, tests, "gradescope").splitlines()]
    expect([r["extra_data"]["student"] for r in results] == STUDENTS, assignment + " gradescope students")
    for r, student in zip(results, STUDENTS):
        expect(r["max_score"] == sum(t["max_score"] for t in r["tests"]) > 0, "gradescope " + student)
        expect(r["score"] == sum(t["score"] for t in r["tests"]), "gradescope " + student)
        expect(all(t["status"] in ("passed", "failed") and "name" in t and "output" in t for t in r["tests"]), student)
        expect((r["score"] == r["max_score"]) == bool(truth[assignment][student]), "gradescope score " + student)

# The adder's second file is noted on both.
adder = json.loads(check("adder", "adder-manual.kvt", "json"))
notes = {f["file"]: " ".join(f.get("notes", [])) for f in adder["files"]}
expect("also handed in adder/s27-late.kvn" in notes.get("adder/s27.kvn", ""), "s27 notes " + repr(notes))
expect("not counted" in notes.get("adder/s27-late.kvn", ""), "s27-late notes " + repr(notes))
# s30's misnamed file is said on s30's result, in the autograders' file too.
expect(notes.get("s30") == "adder/s30.KVN.txt was not checked: not named .KVN (in any case)", "s30 notes " + repr(notes))
s30 = [json.loads(line) for line in check("adder", "adder-manual.kvt", "gradescope").splitlines()][-1]
expect(s30["output"] == "no submission\nadder/s30.KVN.txt was not checked: not named .KVN (in any case)", repr(s30))

# The hidden case shows its name and result only.
mux = json.loads(check("mux", "mux-manual.kvt", "json"))
for f in mux["files"]:
    hidden = [c for c in f["cases"] if c["name"] == "select 1 takes D1"]
    expect(hidden and set(hidden[0]) == {"name", "passed", "points", "possible", "hidden"}, "hidden " + json.dumps(f))

for failure in failures:
    print("FAILED:", failure)
print("%d students, %d assignments, %d test files: %s" % (len(STUDENTS), len(ASSIGNMENTS),
      sum(len(t) for t in test_files.values()), "graded as expected" if not failures else "%d faults" % len(failures)))
sys.exit(1 if failures else 0)
