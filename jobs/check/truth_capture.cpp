// SPDX-License-Identifier: MIT
// The truth table's text, caught from its output.
#include "check/truth_capture.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "circuit/circuit.h"
#include "machine/output_file.h"
#include "simulation/truth_table.h"

namespace {

// The text caught so far: its first `length` bytes of `buffer`. With
// `streamed`, the text goes to standard output whenever a block's worth
// waits, and `reason` says why a write failed (nothing more is written
// then).
struct CaughtText {
    std::string buffer;
    size_t length = 0;
    bool streamed = false;
    std::string reason;
};
constexpr size_t StreamedBlock = size_t{1} << 16;

// Writes a streamed text's waiting bytes to standard output.
void WriteOut(CaughtText* caught) {
    if (caught->reason.empty() && !WriteOutputFile("-", std::string_view(caught->buffer.data(), caught->length), &caught->reason) &&
        caught->reason.empty())
        caught->reason = "the write failed";
    caught->length = 0;
}

// Room for `more` bytes past the text: a streamed text written out first
// once a block waits; the buffer doubled as it fills.
char* RoomFor(CaughtText* caught, size_t more) {
    if (caught->streamed && caught->length >= StreamedBlock) WriteOut(caught);
    if (caught->length + more > caught->buffer.size()) caught->buffer.resize(std::max(2 * caught->buffer.size(), caught->length + more));
    return caught->buffer.data() + caught->length;
}

void KeepText(const char* cp437, int length, void* context) {
    auto* caught = static_cast<CaughtText*>(context);
    std::copy(cp437, cp437 + length, RoomFor(caught, static_cast<size_t>(length)));
    caught->length += static_cast<size_t>(length);
}

void KeepLineEnd(void* context) { KeepText("\n", 1, context); }

char* KeepRoom(int length, void* context) { return RoomFor(static_cast<CaughtText*>(context), static_cast<size_t>(length)); }

void KeepRows(int length, int, void* context) { static_cast<CaughtText*>(context)->length += static_cast<size_t>(length); }

}  // namespace

std::string TruthTableText() {
    CaughtText caught;
    // Room for the rows' lines ("Inputs: ", the digits, " Outputs: ", the
    // digits, the line end; at most 32768 rows) and the heading and the
    // blank line; the buffer grows if a table needs more.
    const size_t rows = size_t{1} << std::min(CircuitInputsInUse(), 15);
    caught.buffer.resize(rows * static_cast<size_t>(8 + CircuitInputsInUse() + 10 + CircuitOutputsInUse() + 1) + 64);
    WriteTruthTable({KeepText, KeepLineEnd, &caught, KeepRoom, KeepRows});
    caught.buffer.resize(caught.length);
    return std::move(caught.buffer);
}

bool WriteTruthTableOut(std::string* reason) {
    CaughtText caught;
    caught.streamed = true;
    caught.buffer.resize(2 * StreamedBlock);
    WriteTruthTable({KeepText, KeepLineEnd, &caught, KeepRoom, KeepRows});
    WriteOut(&caught);
    *reason = caught.reason;
    return reason->empty();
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
