// The korvane(1) manual page.
#pragma once

#include <string>

// The whole page in roff (man macros): the OPTIONS section from the option
// table of --help, every other section written here. Called by the
// build's manpage tool, which writes build/korvane.1.
std::string ManualPage();
