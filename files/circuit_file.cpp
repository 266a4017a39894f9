// SPDX-License-Identifier: MIT
// The circuit file: the writer and the reader of one whole number per line.
//
// The writer formats the whole circuit into a buffer and hands it to the
// platform's safe replacement, so a failed save leaves the old file as it
// was. The reader parses the whole file into a staging copy of the tables
// and checks it, and only a good file is then stored field by field.
#include "files/circuit_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "circuit/circuit.h"
#include "services/directory.h"

namespace {

// ---- Writer ----------------------------------------------------------------

// The longest file: three counts, 50 taps, 100 devices of 8 inputs, at
// most 8 bytes a line ("-32768" and CR LF).
constexpr long FileTextMax = (3 + 2 * MaxCircuitOutputs + MaxDevices * (5 + 2 * MaxPins)) * 8;

struct FileText {
    uint8_t bytes[FileTextMax];
    long length;
};
FileText OutText;
// What the circuit last saved or loaded would write: the circuit the
// recovery file compares with. The empty circuit until the first save,
// load or KeepCircuitAsSaved.
FileText KeptText = {{'0', '\r', '\n', '0', '\r', '\n', '0', '\r', '\n'}, 9};

// Appends one number as a line: decimal, a minus sign when negative, CR LF.
void PutLine(long value) {
    char line[16];
    const int size = std::snprintf(line, sizeof line, "%ld\r\n", value);
    std::memcpy(OutText.bytes + OutText.length, line, static_cast<size_t>(size));
    OutText.length += size;
}

// A circuit the format can carry: counts and pin counts within the tables.
bool FitsTheTables() {
    if (DeviceCount > MaxDevices || CircuitInputCount > MaxCircuitInputs || CircuitOutputCount > MaxCircuitOutputs)
        return false;
    for (int i = 1; i <= DevicesInUse(); ++i)
        if (Devices[i].NumInputs > MaxPins) return false;
    return true;
}

void FormatCircuit() {
    OutText.length = 0;
    PutLine(DeviceCount);
    PutLine(CircuitInputCount);
    PutLine(CircuitOutputCount);
    for (int k = 1; k <= CircuitOutputsInUse(); ++k) {
        PutLine(CircuitOutputs[k].Device);
        PutLine(CircuitOutputs[k].Pin);
    }
    for (int i = 1; i <= DevicesInUse(); ++i) {
        PutLine(Devices[i].NumInputs);
        PutLine(Devices[i].NumOutputs);
        PutLine(Devices[i].Kind);
        for (int j = 1; j <= InputPinsOf(i); ++j) {
            PutLine(Sources[i][j].SourceDevice);
            PutLine(Sources[i][j].SourcePin);
        }
        PutLine(Positions[i].X);
        PutLine(Positions[i].Y);
    }
}

// ---- Reader ----------------------------------------------------------------

constexpr int EndOfFileCode = 26;
constexpr int NoCharacter = -1;   // the end of the file (or code 26)

// The file being read, a block at a time.
struct FileScan {
    FileReader reader;
    uint8_t block[4096];
    long length;
    long at;
    bool ended;        // the end of the file, or code 26, has been reached
    bool failed;       // a read error, or an item that is no whole number
    bool read_error;   // the file could not be read to its end
};
FileScan Scan;

// The next character without taking it; NoCharacter at the end.
int PeekCharacter() {
    if (Scan.ended) return NoCharacter;
    if (Scan.at == Scan.length) {
        const long got = ReadFileBlock(&Scan.reader, Scan.block, sizeof Scan.block);
        if (got < 0) Scan.failed = Scan.read_error = true;
        if (got <= 0) {
            Scan.ended = true;
            return NoCharacter;
        }
        Scan.length = got;
        Scan.at = 0;
    }
    if (Scan.block[Scan.at] == EndOfFileCode) {
        Scan.ended = true;
        return NoCharacter;
    }
    return Scan.block[Scan.at];
}

void TakeCharacter() { ++Scan.at; }

bool IsSeparator(int c) { return c != NoCharacter && c <= 32; }

int DigitValue(int c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Converts the item at the scan position, taking all of it: an optional
// sign, then decimal digits, or "$" and hexadecimal digits. Decimal
// values must lie in the 32-bit signed range; hexadecimal ones are 32-bit
// patterns ($FFFFFFFF is -1). Anything else marks the scan failed.
long ConvertItem() {
    bool negative = false;
    int c = PeekCharacter();
    if (c == '+' || c == '-') {
        negative = c == '-';
        TakeCharacter();
        c = PeekCharacter();
    }
    const int base = c == '$' ? 16 : 10;
    if (base == 16) TakeCharacter();
    unsigned long long magnitude = 0;
    bool digits = false, bad = false;
    for (c = PeekCharacter(); c != NoCharacter && !IsSeparator(c); c = PeekCharacter()) {
        TakeCharacter();
        const int digit = DigitValue(c, base);
        if (digit < 0) bad = true;
        if (bad) continue;
        digits = true;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (magnitude > 0xFFFFFFFFull) bad = true;
    }
    if (base == 10 && magnitude > (negative ? 0x80000000ull : 0x7FFFFFFFull)) bad = true;
    if (!digits || bad) {
        Scan.failed = true;
        return 0;
    }
    long value = base == 16 ? static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(magnitude)))
                            : static_cast<long>(magnitude);
    return negative ? -value : value;
}

// Passes over the rest of the line: up to and including a carriage return
// (and a line feed right after it) or a line feed alone.
void SkipToNextLine() {
    for (int c = PeekCharacter(); c != NoCharacter; c = PeekCharacter()) {
        TakeCharacter();
        if (c == '\n') return;
        if (c == '\r') {
            if (PeekCharacter() == '\n') TakeCharacter();
            return;
        }
    }
}

// One field: blanks, tabs and line ends passed over, the item converted,
// the rest of its line skipped. 0 when the file has ended.
long ReadField() {
    while (IsSeparator(PeekCharacter())) TakeCharacter();
    const long value = PeekCharacter() == NoCharacter ? 0 : ConvertItem();
    SkipToNextLine();
    return value;
}

int16_t ReadWord() { return static_cast<int16_t>(static_cast<uint16_t>(ReadField())); }
uint8_t ReadByte() { return static_cast<uint8_t>(ReadField()); }

// A count or pin count, checked as written: false when it lies outside
// -32768 .. capacity (a negative pin count is outside too, as its field
// has no sign), so that its low bits are never taken for a smaller count.
bool ReadCount(long capacity, long lowest, long* count) {
    *count = ReadField();
    return *count >= lowest && *count <= capacity;
}

// The circuit as read, before it is stored; index 0 of each table unused.
struct StagedCircuit {
    int16_t DeviceCount, CircuitInputCount, CircuitOutputCount;
    OutputTap CircuitOutputs[MaxCircuitOutputs + 1];
    Device Devices[MaxDevices + 1];
    InputSource Sources[MaxDevices + 1][MaxPins + 1];
    Position Positions[MaxDevices + 1];
};
StagedCircuit Staged;

// A negative count reads no entries, as the writer writes none for it.
bool ReadCounts() {
    constexpr long Lowest = -32768;
    long devices = 0, inputs = 0, outputs = 0;
    const bool fit = ReadCount(MaxDevices, Lowest, &devices) && ReadCount(MaxCircuitInputs, Lowest, &inputs) &&
                     ReadCount(MaxCircuitOutputs, Lowest, &outputs);
    Staged.DeviceCount = static_cast<int16_t>(devices);
    Staged.CircuitInputCount = static_cast<int16_t>(inputs);
    Staged.CircuitOutputCount = static_cast<int16_t>(outputs);
    return fit;
}

bool ReadDeviceRecord(int i) {
    Device& device = Staged.Devices[i];
    long inputs = 0;
    const bool fits = ReadCount(MaxPins, 0, &inputs);
    device.NumInputs = static_cast<uint8_t>(inputs);
    device.NumOutputs = ReadByte();
    device.Kind = ReadByte();
    if (!fits) return false;
    for (int j = 1; j <= device.NumInputs; ++j) {
        Staged.Sources[i][j].SourceDevice = ReadByte();
        Staged.Sources[i][j].SourcePin = ReadByte();
    }
    Staged.Positions[i].X = ReadWord();
    Staged.Positions[i].Y = ReadWord();
    return true;
}

// Reads every field into Staged; false for a file that is no circuit file.
bool ReadStagedCircuit() {
    if (!ReadCounts()) return false;
    for (int k = 1; k <= Staged.CircuitOutputCount; ++k) {
        Staged.CircuitOutputs[k].Device = ReadByte();
        Staged.CircuitOutputs[k].Pin = ReadByte();
    }
    for (int i = 1; i <= Staged.DeviceCount && !Scan.failed; ++i)
        if (!ReadDeviceRecord(i)) return false;
    return !Scan.failed;
}

// Stores the staged circuit field by field, as far as its counts reach;
// everything beyond them keeps what it held.
void StoreStagedCircuit() {
    DeviceCount = Staged.DeviceCount;
    CircuitInputCount = Staged.CircuitInputCount;
    CircuitOutputCount = Staged.CircuitOutputCount;
    for (int k = 1; k <= Staged.CircuitOutputCount; ++k) CircuitOutputs[k] = Staged.CircuitOutputs[k];
    for (int i = 1; i <= Staged.DeviceCount; ++i) {
        Devices[i] = Staged.Devices[i];
        for (int j = 1; j <= Staged.Devices[i].NumInputs; ++j) Sources[i][j] = Staged.Sources[i][j];
        Positions[i] = Staged.Positions[i];
    }
}

}  // namespace

bool WriteCircuitFile(const char* name) {
    if (!FitsTheTables()) return false;
    FormatCircuit();
    if (!ReplaceFileWith(name, OutText.bytes, OutText.length)) return false;
    KeepCircuitAsSaved();
    return true;
}

bool WriteNewCircuitFile(const char* disk_name) {
    if (!FitsTheTables()) {
        errno = EINVAL;
        return false;
    }
    FormatCircuit();
    return CreateFileWith(disk_name, OutText.bytes, OutText.length);
}

bool FormatCircuitFile(std::string* bytes) {
    if (!FitsTheTables()) return false;
    FormatCircuit();
    bytes->assign(reinterpret_cast<const char*>(OutText.bytes), static_cast<size_t>(OutText.length));
    return true;
}

void KeepCircuitAsSaved() {
    FormatCircuit();   // a circuit beyond the tables is kept as far as the format reaches
    std::memcpy(KeptText.bytes, OutText.bytes, static_cast<size_t>(OutText.length));
    KeptText.length = OutText.length;
}

bool CircuitDiffersFromSaved() {
    if (!FitsTheTables()) return true;
    FormatCircuit();
    return OutText.length != KeptText.length ||
           std::memcmp(OutText.bytes, KeptText.bytes, static_cast<size_t>(OutText.length)) != 0;
}

bool ReadCircuitFile(const char* name, CircuitFileFault* fault) {
    CircuitFileFault ignored;
    if (!fault) fault = &ignored;
    *fault = CannotReadFile;
    FileReader reader;
    if (!OpenFileReader(name, &reader)) return false;
    const bool good = ReadCircuitFrom(&reader, fault);
    CloseFileReader(&reader);
    return good;
}

bool ReadCircuitFileOnDisk(const char* disk_name, CircuitFileFault* fault) {
    CircuitFileFault ignored;
    if (!fault) fault = &ignored;
    *fault = CannotReadFile;
    FileReader reader;
    if (!OpenDiskFileReader(disk_name, &reader)) return false;
    const bool good = ReadCircuitFrom(&reader, fault);
    CloseFileReader(&reader);
    return good;
}

bool ReadCircuitFrom(FileReader* reader, CircuitFileFault* fault) {
    Scan.reader = *reader;
    Scan.length = Scan.at = 0;
    Scan.ended = Scan.failed = Scan.read_error = false;
    *fault = CannotReadFile;
    const bool good = ReadStagedCircuit();
    if (Scan.read_error) return false;
    *fault = good ? NoFault : NotACircuitFile;
    if (good) {
        StoreStagedCircuit();
        KeepCircuitAsSaved();
    }
    return good;
}
