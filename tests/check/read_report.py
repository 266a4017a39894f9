#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads a report of korvane check with the readers a course system would
use (Python's own JSON and CSV readers, its XML parser, the junitparser
package for JUnit) and prints what they find, one line a file and one a
case, so that a test compares what those readers see."""
import csv
import json
import sys
import xml.etree.ElementTree as ElementTree

import junitparser


def show(value):
    return "-" if value is None or value == "" else str(value)


def read_json(text):
    report = json.loads(text)
    print("passed", report["passed"], "failed", report["failed"], "not checked", report["not_checked"])
    for f in report["files"]:
        print("file", repr(f["file"]), f["passed"], "%d/%d" % (f["points"], f["possible"]), show(f["error"]),
              show(f.get("student")), show("; ".join(f.get("notes", []))))
        for c in f["cases"]:
            print("  case", repr(c["name"]), c["passed"], "%d/%d" % (c["points"], c["possible"]),
                  "hidden" if c.get("hidden") else "", show(c.get("line")), show(c.get("inputs")),
                  show(c.get("clock_pulses")), show(c.get("passes")), show(c.get("expected")),
                  show(c.get("observed")), show(c.get("reason")), show(c.get("note")))
    for s in report["skipped"]:
        print("skipped", repr(s["path"]), s["reason"])


def read_junit(text):
    """With junitparser, after Python's XML parser has taken the text whole."""
    ElementTree.fromstring(text)
    xml = junitparser.JUnitXml.fromstring(text)
    print("tests", xml.tests, "failures", xml.failures, "errors", xml.errors, "skipped", xml.skipped)
    for suite in xml:
        points = {p.name: p.value for p in suite.properties()}
        print("suite", repr(suite.name), suite.tests, suite.failures, suite.errors, suite.skipped,
              show(points.get("points")) + "/" + show(points.get("possible")))
        for case in suite:
            properties = case.child(junitparser.Properties)
            points = {p.name: p.value for p in properties} if properties is not None else {}
            said = "; ".join(type(r).__name__.lower() + ": " + show(r.message) + (" | " + r.text if r.text else "")
                             for r in case.result) or "ok"
            print("  case", repr(case.classname), repr(case.name),
                  show(points.get("points")) + "/" + show(points.get("possible")), said)


def read_csv(text):
    for row in csv.DictReader(text.splitlines()):
        print("row", repr(row["file"]), show(row["student"]), repr(row["case"]), show(row["points"]) + "/" + show(row["possible"]),
              row["result"], show(row["step"]), show(row["line"]), show(row["inputs"]), show(row["clock_pulses"]),
              show(row["passes"]), show(row["expected"]), show(row["observed"]), show(row["message"]), show(row["note"]))


def read_gradescope(text):
    """Each line one results file, with the keys the autograders document."""
    for line in text.splitlines():
        result = json.loads(line)
        assert sum(t["max_score"] for t in result["tests"]) == result["max_score"], line
        assert sum(t["score"] for t in result["tests"]) == result["score"], line
        print("result", result["score"], "/", result["max_score"], repr(result["extra_data"].get("file")),
              show(result["extra_data"].get("student")), show(result["output"]))
        for t in result["tests"]:
            print("  test", repr(t["name"]), t["score"], "/", t["max_score"], t["status"], show(t["output"]))


def read_names(text):
    """Whether each file the JSON report names opens by that name, from the
    folder the check ran in (so the name is the real one, not an escape)."""
    import os
    for f in json.loads(text)["files"]:
        print("opens" if os.path.isfile(f["file"]) else "missing", ascii(f["file"]))


def read_messages(text):
    """The JSON report's names of the pins, then each failure's message."""
    report = json.loads(text)
    names = report.get("names")
    print("names", names and [show(n) for n in names["inputs"]], names and [show(n) for n in names["outputs"]])
    for f in report["files"]:
        for c in f["cases"]:
            print("  case", repr(c["name"]), show(c.get("message")))


READERS = {"messages": read_messages, "names": read_names, "json": read_json, "junit": read_junit, "csv": read_csv, "gradescope": read_gradescope}
READERS[sys.argv[1]](open(sys.argv[2], encoding="utf-8", errors="surrogateescape", newline="").read())
