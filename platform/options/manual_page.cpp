// SPDX-License-Identifier: MIT
// The korvane(1) manual page: its roff source with the tables put in.
#include "options/manual_page.h"

#include <cctype>
#include <string>

#include "machine/machine.h"
#include "options/options.h"

#ifndef KORVANE_DATA_DIR
#error "The build gives KORVANE_DATA_DIR, where Korvane's shared files are installed"
#endif
#ifndef KORVANE_EXAMPLES_DIR
#error "The build gives KORVANE_EXAMPLES_DIR, where the example circuits are installed"
#endif

namespace {

// `number` in roff: a minus sign written as one, not as a hyphen.
std::string RoffNumber(int number) {
    // -1 gives "\-1" and 9 gives "9". The sign is put in by hand, so the digits come from the
    // negated number.
    return number < 0 ? "\\-" + std::to_string(-number) : std::to_string(number);
}

// The text modes of `adapter` with their sizes in roff (kept on one line): mode 7 on the
// monochrome buffer or mode 3, and mode 259 where the adapter has one.
std::string AdapterTextModes(const AdapterInfo& adapter) {
    const std::string first = adapter.monochrome ? "7 (80\\ x\\ 25, monochrome)" : "3 (80\\ x\\ 25)";
    if (adapter.rows_mode259 == 0) return "text mode " + first;
    return "text modes " + first + " and 259 (80\\ x\\ " + std::to_string(adapter.rows_mode259) + ")";
}

// The graphics mode of `adapter` in roff: its size (kept on one line), colours and AspectX, or
// that it has none.
std::string AdapterGraphicsMode(const AdapterInfo& adapter) {
    // A width of zero marks an adapter without graphics; its height, colours and aspect are then
    // not looked at.
    if (adapter.graphics_width_px == 0) return "no graphics mode";
    return "graphics " + std::to_string(adapter.graphics_width_px) + "\\ x\\ " + std::to_string(adapter.graphics_height_px) +
           ", " + std::to_string(adapter.graphics_colours) + " colours, AspectX " + std::to_string(adapter.aspect_x);
}

// One .TP entry per row of the machine's adapter table, in its order: the
// figures are the ones the program runs with.
std::string AdapterEntries() {
    std::string out;
    for (int i = 0; i < AdapterTableSize; ++i) {
        const AdapterInfo& adapter = AdapterTable[i];
        out += ".TP\n.B " + std::string(adapter.name) + "\nBGI code " + RoffNumber(adapter.bgi_code) + "; " +
               AdapterGraphicsMode(adapter) + "; " + AdapterTextModes(adapter) + ".\n";
    }
    return out;
}

// A name of the source and what it stands for: a table's entries, each
// ending in a line end, or a word.
struct Marker {
    const char* name;
    std::string (*text)();
};

const Marker Markers[] = {
    {"@OPTIONS@", OptionsManualSection},
    {"@ADAPTERS@", AdapterEntries},
    {"@SUBCOMMANDS@", SubcommandsManualSection},
    {"@KORVANE_VERSION@", [] { return std::string(KorvaneVersion()); }},
    {"@KORVANE_DATA_DIR@", [] { return std::string(KORVANE_DATA_DIR); }},
    {"@KORVANE_EXAMPLES_DIR@", [] { return std::string(KORVANE_EXAMPLES_DIR); }},
};

// The marker of the table that starts at `at` of `source`; nullptr when
// none does.
const Marker* MarkerAt(const std::string& source, size_t at) {
    for (const Marker& marker : Markers)
        if (source.compare(at, std::string(marker.name).size(), marker.name) == 0) return &marker;
    return nullptr;
}

// The length of the name "@NAME@" (capitals and underscores) that starts
// at `at`; 0 when the "@" starts none, as in an address.
size_t NameLengthAt(const std::string& source, size_t at) {
    size_t end = at + 1;
    while (end < source.size() && (std::isupper(static_cast<unsigned char>(source[end])) || source[end] == '_')) ++end;
    return end > at + 1 && end < source.size() && source[end] == '@' ? end + 1 - at : 0;
}

}  // namespace

std::string ManualPage(const std::string& source, std::string* unknown) {
    unknown->clear();
    std::string page;
    size_t from = 0;
    for (size_t at = source.find('@'); at != std::string::npos; at = source.find('@', from)) {
        page.append(source, from, at - from);
        const Marker* marker = MarkerAt(source, at);
        if (!marker) {
            const size_t length = NameLengthAt(source, at);
            if (length > 0 && unknown->empty()) *unknown = source.substr(at, length);
            page += '@';
            from = at + 1;
            continue;
        }
        const std::string text = marker->text();
        const size_t after = at + std::string(marker->name).size();
        // A table's entries end in a line end of their own.
        const bool whole_line = !text.empty() && text.back() == '\n' && after < source.size() && source[after] == '\n';
        page += text;
        from = whole_line ? after + 1 : after;
    }
    page.append(source, from, std::string::npos);
    return page;
}
