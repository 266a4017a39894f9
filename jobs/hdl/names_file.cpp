// SPDX-License-Identifier: MIT
// Writing and reading the names file.
#include "hdl/names_file.h"

#include <sstream>

#include "circuit/circuit.h"
#include "machine/outside_text.h"
#include "services/directory.h"

namespace {

constexpr long MaxNamesBytes = 1L << 20;

// One line "WORD N NAME" (no N where `number` is 0).
std::string Line(const char* word, size_t number, const std::string& name) {
    // The name goes last and unescaped, so it may hold blanks: the reader takes all that is left
    // of the line as the name.
    return std::string(word) + (number ? " " + std::to_string(number) : "") + " " + name + "\n";
}

// Splits off the first blank-separated word of *rest.
std::string Word(std::string* rest) {
    // Just one blank is consumed, so two in a row give an empty next word. With no blank at all,
    // the whole text is the word and *rest becomes empty.
    const size_t blank = rest->find(' ');
    const std::string word = rest->substr(0, blank);
    *rest = blank == std::string::npos ? "" : rest->substr(blank + 1);
    return word;
}

// The number `text` from 1 to `most`; 0 when it is none.
size_t Index(const std::string& text, size_t most) {
    // The limit of three digits also keeps std::stoul from throwing on overflow. A leading zero is
    // refused, so "7" gives 7 but "07" gives 0.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos || text[0] == '0') return 0;
    const size_t n = std::stoul(text);
    return n <= most ? n : 0;
}

// Stores `name` at number n of the list (from 1), growing it; false when
// that place holds a name already.
bool Store(std::vector<std::string>* list, size_t n, const std::string& name) {
    // The places skipped stay empty, which means no name given: storing number 4 in an empty list
    // leaves 1 to 3 as "".
    if (list->size() < n) list->resize(n);
    if (!(*list)[n - 1].empty()) return false;
    (*list)[n - 1] = name;
    return true;
}

// Reads one line that is no comment into *names; "" or what is wrong.
std::string ParseLine(std::string rest, NetlistNames* names) {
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
    // For a device this choice is provisional; the cell or net word below replaces it before
    // anything is stored.
    std::vector<std::string>* list = input ? &names->inputs : &names->outputs;
    if (device) {
        const std::string what = Word(&rest);
        if (what != "cell" && what != "net") return "'cell' or 'net' expected after the device number";
        list = what == "cell" ? &names->cells : &names->nets;
    }
    // Store takes an empty string for a free place, so an empty name let through here would hide a
    // later duplicate.
    if (rest.empty()) return "no name after the number";
    // Cells and nets are separate lists, so device 3 may have one line of each kind.
    if (!Store(list, n, rest)) return word + " " + number + " named twice";
    return "";
}

}  // namespace

std::string FormatNamesFile(const ImportedCircuit& circuit, const std::string& netlist) {
    std::string text = "# The netlist's names of the circuit imported from " + QuoteOutsideText(netlist) + "\n";
    for (size_t k = 0; k < circuit.input_names.size(); ++k) text += Line("input", k + 1, circuit.input_names[k]);
    for (size_t k = 0; k < circuit.output_names.size(); ++k) text += Line("output", k + 1, circuit.output_names[k]);
    if (!circuit.clock_name.empty()) text += Line("clock", 0, circuit.clock_name);
    for (size_t i = 0; i < circuit.devices.size(); ++i) {
        // The word "cell" travels as part of the name, giving "device 3 cell X" for index 2. Empty
        // names are left out because ParseLine refuses a line without one.
        if (!circuit.devices[i].cell.empty()) text += Line("device", i + 1, "cell " + circuit.devices[i].cell);
        if (!circuit.devices[i].net.empty()) text += Line("device", i + 1, "net " + circuit.devices[i].net);
    }
    return text;
}

bool ParseNamesFile(const std::string& text, NetlistNames* names, std::string* why) {
    *names = NetlistNames();
    std::istringstream lines(text);
    std::string line;
    // Comments and empty lines count too, so the number in *why is the line's place in the file.
    // After a failure *names keeps what the earlier lines gave.
    for (int number = 1; std::getline(lines, line); ++number) {
        // std::getline strips only the LF; the CR of a CRLF file would otherwise end up in the
        // name.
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
