#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads a report of korvane check with the standard library's own JSON,
XML and CSV readers and prints what it holds, one line a file and one a
case, so that a test compares what a course system would read."""
import csv
import json
import sys
import xml.etree.ElementTree as ElementTree


def show(value):
    return "-" if value is None or value == "" else str(value)


def read_json(text):
    report = json.loads(text)
    print("passed", report["passed"], "failed", report["failed"])
    for f in report["files"]:
        print("file", repr(f["file"]), f["passed"], f["points"], show(f["error"]))
        for c in f["cases"]:
            print("  case", repr(c["name"]), c["passed"], c["points"], show(c.get("line")),
                  show(c.get("expected")), show(c.get("observed")), show(c.get("reason")))


def read_junit(text):
    root = ElementTree.fromstring(text)
    print("tests", root.get("tests"), "failures", root.get("failures"), "errors", root.get("errors"))
    for suite in root.findall("testsuite"):
        print("suite", repr(suite.get("name")), suite.get("tests"), suite.get("failures"), suite.get("errors"))
        for case in suite.findall("testcase"):
            outcome = case.find("failure")
            kind = "failure"
            if outcome is None:
                outcome, kind = case.find("error"), "error"
            print("  case", repr(case.get("name")), "ok" if outcome is None else kind + ": " + outcome.get("message"))


def read_csv(text):
    for row in csv.DictReader(text.splitlines()):
        print("row", repr(row["file"]), row["passed"], row["points"], repr(row["case"]), row["case_passed"],
              show(row["line"]), show(row["expected"]), show(row["observed"]), show(row["message"]))


{"json": read_json, "junit": read_junit, "csv": read_csv}[sys.argv[1]](open(sys.argv[2], encoding="utf-8").read())
