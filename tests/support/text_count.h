// SPDX-License-Identifier: MIT
// Counting in a transcript or event log.
#pragma once

#include <string>

// How many times `part` stands in `text`, overlapping ones counted too
// (each start position once).
int Count(const std::string& text, const std::string& part);
