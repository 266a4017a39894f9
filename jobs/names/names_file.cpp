// SPDX-License-Identifier: MIT
// Writing and reading the names file.
#include "names/names_file.h"

#include <algorithm>
#include <sstream>

#include "circuit/circuit.h"
#include "machine/outside_text.h"
#include "services/directory.h"

namespace {

constexpr long MaxNamesBytes = 1L << 20;

// One line "WORD N NAME" (no N where `number` is 0).
std::string Line(const char* word, size_t number, const std::string& name) {
    return std::string(word) + (number ? " " + std::to_string(number) : "") + " " + name + "\n";
}

// Splits off the first blank-separated word of *rest.
std::string Word(std::string* rest) {
    const size_t blank = rest->find(' ');
    const std::string word = rest->substr(0, blank);
    *rest = blank == std::string::npos ? "" : rest->substr(blank + 1);
    return word;
}

// The number `text` from 1 to `most`; 0 when it is none.
size_t Index(const std::string& text, size_t most) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos || text[0] == '0') return 0;
    const size_t n = std::stoul(text);
    return n <= most ? n : 0;
}

// Stores `name` at number n of the list (from 1), growing it; false when
// that place holds a name already.
bool Store(std::vector<std::string>* list, size_t n, const std::string& name) {
    if (list->size() < n) list->resize(n);
    if (!(*list)[n - 1].empty()) return false;
    (*list)[n - 1] = name;
    return true;
}

// "input 2" or "output 1", the circuit input or output called `name`;
// "" when none is.
std::string PortNamed(const NetlistNames& names, const std::string& name) {
    for (size_t k = 0; k < names.inputs.size(); ++k)
        if (names.inputs[k] == name) return "input " + std::to_string(k + 1);
    for (size_t k = 0; k < names.outputs.size(); ++k)
        if (names.outputs[k] == name) return "output " + std::to_string(k + 1);
    return "";
}

// Whether the line holds a control character (a tab among them), which
// no name of the file may hold.
bool HoldsControl(const std::string& line) {
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

// Reads one line that is no comment into *names; "" or what is wrong.
std::string ParseLine(std::string rest, NetlistNames* names) {
    if (HoldsControl(rest)) return "a control character in the line";
    const std::string word = Word(&rest);
    if (word == "clock") {
        if (rest.empty()) return "no name after 'clock'";
        if (!names->clock.empty()) return "a second clock";
        names->clock = rest;
        return "";
    }
    const bool input = word == "input", output = word == "output", device = word == "device";
    if (!input && !output && !device) return "'" + QuoteOutsideText(word) + "' is none of input, output, clock, device";
    const std::string number = Word(&rest);
    const size_t most = input ? MaxCircuitInputs : output ? MaxCircuitOutputs : MaxDevices;
    const size_t n = Index(number, most);
    if (n == 0) return "'" + QuoteOutsideText(number) + "' is no " + word + " number from 1 to " + std::to_string(most);
    std::vector<std::string>* list = input ? &names->inputs : &names->outputs;
    if (device) {
        const std::string what = Word(&rest);
        if (what != "cell" && what != "net") return "'cell' or 'net' expected after the device number";
        list = what == "cell" ? &names->cells : &names->nets;
    }
    if (rest.empty()) return "no name after the number";
    if (!device)
        if (const std::string holder = PortNamed(*names, rest); !holder.empty())
            return "'" + QuoteOutsideText(rest) + "' names " + holder + " already";
    if (!Store(list, n, rest)) return word + " " + number + " named twice";
    return "";
}

}  // namespace

std::string FormatNamesFile(const NetlistNames& names, const std::string& netlist) {
    std::string text = "# The netlist's names of the circuit imported from " + QuoteOutsideText(netlist) + "\n";
    for (size_t k = 0; k < names.inputs.size(); ++k)
        if (!names.inputs[k].empty()) text += Line("input", k + 1, names.inputs[k]);
    for (size_t k = 0; k < names.outputs.size(); ++k)
        if (!names.outputs[k].empty()) text += Line("output", k + 1, names.outputs[k]);
    if (!names.clock.empty()) text += Line("clock", 0, names.clock);
    for (size_t i = 0; i < std::max(names.cells.size(), names.nets.size()); ++i) {
        if (i < names.cells.size() && !names.cells[i].empty()) text += Line("device", i + 1, "cell " + names.cells[i]);
        if (i < names.nets.size() && !names.nets[i].empty()) text += Line("device", i + 1, "net " + names.nets[i]);
    }
    return text;
}

bool ParseNamesFile(const std::string& text, NetlistNames* names, std::string* why) {
    *names = NetlistNames();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::string fault = ParseLine(line, names);
        if (fault.empty()) continue;
        *why = "line " + std::to_string(number) + ": " + fault;
        return false;
    }
    return true;
}

bool ReadNamesFile(const std::string& path, NetlistNames* names, std::string* why) {
    std::string text, fault;
    if (!ReadRegularFile(path.c_str(), MaxNamesBytes, &text, &fault)) {
        *why = QuoteOutsideText(path) + ": cannot read the names file (" + fault + ")";
        return false;
    }
    if (ParseNamesFile(text, names, &fault)) return true;
    *why = QuoteOutsideText(path) + ": " + fault;
    return false;
}
