// SPDX-License-Identifier: MIT
// The Truth command: one clocked row per combination of circuit inputs,
// written to the console or to any other place that takes text.
#pragma once

// Where the truth table's text goes; PrintTruthTable uses the console's.
// An output may also take whole rows written in place, each ended by a
// line feed alone: room(length) gives space for at least `length` bytes
// (past what it took before), and rows_written(length, rows) takes the
// `rows` lines of `length` bytes put at its start. Without room, every
// text goes through text and line_end.
struct TruthTableOutput {
    void (*text)(const char* cp437, int length, void* context);
    void (*line_end)(void* context);
    void* context;
    char* (*room)(int length, void* context) = nullptr;
    void (*rows_written)(int length, int rows, void* context) = nullptr;
};
void WriteTruthTable(const TruthTableOutput& out);   // the whole table: header, rows, tones, state left

// The whole table on the console, from the cursor, scrolling the window.
void PrintTruthTable();
