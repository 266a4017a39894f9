// SPDX-License-Identifier: MIT
// Records of results: a length, then the fields, each number as four bytes
// and each text as its length and its bytes.
#include "check/result_wire.h"

#include <cstdint>
#include <cstring>

namespace {

// Low byte first whatever the machine's own byte order: 258 goes out as 02 01 00 00. A negative
// int cast to uint32_t keeps its bits, so -1 travels as four FF bytes and is cast back when taken.
void PutNumber(uint32_t value, std::string* bytes) {
    for (int shift = 0; shift < 32; shift += 8) bytes->push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Low half first, the order Reader::Wide expects.
void PutWide(uint64_t value, std::string* bytes) {
    PutNumber(static_cast<uint32_t>(value), bytes);
    PutNumber(static_cast<uint32_t>(value >> 32), bytes);
}

// The length in front lets a text hold any byte, even a zero or a line break, and an empty text is
// just four zero bytes.
void PutText(const std::string& text, std::string* bytes) {
    PutNumber(static_cast<uint32_t>(text.size()), bytes);
    *bytes += text;
}

// Reads from a record already known to be whole.
struct Reader {
    // A reference, not a copy: the string must stay unchanged until the last read. Each read moves
    // at past what it took and checks no bounds.
    const std::string& bytes;
    size_t at;

    uint32_t Number() {
        uint32_t value = 0;
        // Through unsigned char first, since a signed char of 0xFF would widen to 0xFFFFFFFF and
        // overwrite the higher bytes.
        for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at++])) << shift;
        return value;
    }
    uint64_t Wide() {
        // Read in a statement of its own, because C++ does not fix which operand of | is evaluated
        // first and the halves could be swapped.
        const uint64_t low = Number();
        return low | static_cast<uint64_t>(Number()) << 32;
    }
    std::string Text() {
        const uint32_t length = Number();
        std::string text = bytes.substr(at, length);
        at += length;
        return text;
    }
};

}  // namespace

// Fields carry no tags, so TakeFileResult must read them in exactly this order and width; a field
// added here must be added there too. The extra mark that ByStudent sets is not sent.
void PutFileResult(int index, const FileResult& result, std::string* bytes) {
    // Built apart, as its length goes in front and is known only at the end.
    std::string record;
    PutNumber(static_cast<uint32_t>(index), &record);
    PutText(result.file, &record);
    PutNumber(result.passed, &record);
    PutWide(static_cast<uint64_t>(result.points), &record);
    PutWide(static_cast<uint64_t>(result.possible), &record);
    PutText(result.error, &record);
    PutText(result.student, &record);
    PutNumber(static_cast<uint32_t>(result.notes.size()), &record);
    for (const std::string& note : result.notes) PutText(note, &record);
    PutNumber(static_cast<uint32_t>(result.cases.size()), &record);
    for (const CaseResult& c : result.cases) {
        PutText(c.name, &record);
        PutNumber(c.passed, &record);
        PutNumber(static_cast<uint32_t>(c.points), &record);
        PutNumber(static_cast<uint32_t>(c.step), &record);
        PutNumber(static_cast<uint32_t>(c.line), &record);
        PutText(c.expected, &record);
        PutText(c.observed, &record);
        PutText(c.reason, &record);
        PutNumber(c.hidden, &record);
        PutNumber(static_cast<uint32_t>(c.possible), &record);
        PutNumber(c.has_state, &record);
        PutText(c.inputs, &record);
        PutNumber(static_cast<uint32_t>(c.clocks), &record);
        PutNumber(static_cast<uint32_t>(c.passes), &record);
        PutText(c.note, &record);
    }
    // The length leaves out its own four bytes.
    PutNumber(static_cast<uint32_t>(record.size()), bytes);
    *bytes += record;
}

bool TakeFileResult(std::string* bytes, int* index, FileResult* result) {
    if (bytes->size() < 4) return false;
    Reader size{*bytes, 0};
    const uint32_t length = size.Number();
    // Nothing is written before this check, so false leaves index and result untouched too. With a
    // length of 100, 103 bytes are too few and 104 are enough.
    if (bytes->size() < 4 + static_cast<size_t>(length)) return false;
    Reader in{*bytes, 4};
    *index = static_cast<int>(in.Number());
    result->file = in.Text();
    result->passed = in.Number() != 0;
    result->points = static_cast<long long>(in.Wide());
    result->possible = static_cast<long long>(in.Wide());
    result->error = in.Text();
    result->student = in.Text();
    result->notes.resize(in.Number());
    for (std::string& note : result->notes) note = in.Text();
    result->cases.resize(in.Number());
    for (CaseResult& c : result->cases) {
        c.name = in.Text();
        c.passed = in.Number() != 0;
        c.points = static_cast<int>(in.Number());
        c.step = static_cast<int>(in.Number());
        c.line = static_cast<int>(in.Number());
        c.expected = in.Text();
        c.observed = in.Text();
        c.reason = in.Text();
        c.hidden = in.Number() != 0;
        c.possible = static_cast<int>(in.Number());
        c.has_state = in.Number() != 0;
        c.inputs = in.Text();
        c.clocks = static_cast<int>(in.Number());
        c.passes = static_cast<int>(in.Number());
        c.note = in.Text();
    }
    // Only after the last read, since in refers to this string. Bytes of a following record move
    // to the front for the next call.
    bytes->erase(0, 4 + static_cast<size_t>(length));
    return true;
}
