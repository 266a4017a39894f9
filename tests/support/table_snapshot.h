// SPDX-License-Identifier: MIT
// A copy of every circuit table and count, taken to tell exactly what an
// operation changed. Header only, so that the fuzz targets can use it too.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "circuit/circuit.h"

// The circuit tables as they stood, every table and count of the
// circuit's one list (CIRCUIT_TABLES), index 0 copied and compared too.
struct CircuitTables {
    CircuitCopy copy;

    // Every table and count the same, byte for byte.
    bool operator==(const CircuitTables& o) const { return std::memcmp(copy.bytes, o.copy.bytes, sizeof copy.bytes) == 0; }
};

// Copies every circuit table and count as they stand now.
inline CircuitTables TakeTables() {
    CircuitTables t;
    CopyCircuit(&t.copy);
    return t;
}

// Puts every circuit table and count of t back.
inline void PutTablesBack(const CircuitTables& t) { PutCircuitBack(t.copy); }

// Where `size` bytes at a and b first differ, as "NAME byte N: A against
// B"; "" when they agree.
inline std::string BytesDifference(const char* name, const unsigned char* a, const unsigned char* b, size_t size) {
    for (size_t n = 0; n < size; ++n)
        if (a[n] != b[n])
            return std::string(name) + " byte " + std::to_string(n) + ": " + std::to_string(a[n]) + " against " +
                   std::to_string(b[n]);
    return "";
}

// The first table or count of the circuit's list where a and b differ,
// with the byte; "" when they agree.
inline std::string TablesDifference(const CircuitTables& a, const CircuitTables& b) {
    size_t at = 0;
    std::string found;
#define COMPARE_TABLE(table)                                                                        \
    if (found.empty()) found = BytesDifference(#table, a.copy.bytes + at, b.copy.bytes + at, sizeof(table)); \
    at += sizeof(table);
    CIRCUIT_TABLES(COMPARE_TABLE)
#undef COMPARE_TABLE
    return found;
}
