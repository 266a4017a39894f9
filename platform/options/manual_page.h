// SPDX-License-Identifier: MIT
// The korvane(1) manual page.
#pragma once

#include <string>

// The whole page in roff (man macros): the OPTIONS section from the option
// table of --help, every other section written here.
std::string ManualPage();
