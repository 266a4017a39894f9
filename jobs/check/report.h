// SPDX-License-Identifier: MIT
// The check's report, in the four forms: readable text, CSV, JSON and
// JUnit XML. Names and texts are escaped for each form, and no control
// character of a file or case name is written raw.
#pragma once

#include <string>
#include <vector>

#include "check/test_file.h"
#include "check/test_run.h"

enum class ReportFormat { Text, Csv, Json, Junit };

// The format named text, csv, json or junit; false for another name.
bool ReportFormatNamed(const std::string& name, ReportFormat* format);

// The whole report of the files in the order checked.
std::string FormatReport(ReportFormat format, const TestFile& tests, const std::vector<FileResult>& files);
