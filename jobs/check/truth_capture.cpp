// SPDX-License-Identifier: MIT
// The truth table's text, caught from its output.
#include "check/truth_capture.h"

#include "simulation/truth_table.h"

namespace {

// The output of the table: its text and line ends appended to a string.
void KeepText(const char* cp437, int length, void* context) {
    static_cast<std::string*>(context)->append(cp437, static_cast<size_t>(length));
}

void KeepLineEnd(void* context) { static_cast<std::string*>(context)->push_back('\n'); }

}  // namespace

std::string TruthTableText() {
    std::string text;
    WriteTruthTable({KeepText, KeepLineEnd, &text});
    return text;
}

std::vector<TruthTableRow> TruthTableRows(const std::string& text) {
    static const std::string In = "Inputs: ", Out = " Outputs: ";
    std::vector<TruthTableRow> rows;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t split = line.find(Out);
        if (line.compare(0, In.size(), In) == 0 && split != std::string::npos)
            rows.push_back({line.substr(In.size(), split - In.size()), line.substr(split + Out.size())});
        start = end + 1;
    }
    return rows;
}
