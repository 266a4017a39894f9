// SPDX-License-Identifier: MIT
// Verilog names: the one table of reserved words, and the rules that keep
// a module's own names apart.
#include "hdl/verilog_names.h"

#include <algorithm>
#include <cctype>

namespace {

// Every reserved word of IEEE Std 1364-2005 (Annex B, "List of keywords")
// and of IEEE Std 1800-2017 (Annex B, "Keywords"), which holds the former
// whole; in alphabetical order, so that a name is found by bisection.
const char* const ReservedWords[] = {
    "accept_on", "alias", "always", "always_comb", "always_ff", "always_latch", "and", "assert", "assign",
    "assume", "automatic", "before", "begin", "bind", "bins", "binsof", "bit", "break", "buf", "bufif0",
    "bufif1", "byte", "case", "casex", "casez", "cell", "chandle", "checker", "class", "clocking", "cmos",
    "config", "const", "constraint", "context", "continue", "cover", "covergroup", "coverpoint", "cross",
    "deassign", "default", "defparam", "design", "disable", "dist", "do", "edge", "else", "end", "endcase",
    "endchecker", "endclass", "endclocking", "endconfig", "endfunction", "endgenerate", "endgroup",
    "endinterface", "endmodule", "endpackage", "endprimitive", "endprogram", "endproperty", "endsequence",
    "endspecify", "endtable", "endtask", "enum", "event", "eventually", "expect", "export", "extends",
    "extern", "final", "first_match", "for", "force", "foreach", "forever", "fork", "forkjoin", "function",
    "generate", "genvar", "global", "highz0", "highz1", "if", "iff", "ifnone", "ignore_bins", "illegal_bins",
    "implements", "implies", "import", "incdir", "include", "initial", "inout", "input", "inside", "instance",
    "int", "integer", "interconnect", "interface", "intersect", "join", "join_any", "join_none", "large",
    "let", "liblist", "library", "local", "localparam", "logic", "longint", "macromodule", "matches",
    "medium", "modport", "module", "nand", "negedge", "nettype", "new", "nexttime", "nmos", "nor",
    "noshowcancelled", "not", "notif0", "notif1", "null", "or", "output", "package", "packed", "parameter",
    "pmos", "posedge", "primitive", "priority", "program", "property", "protected", "pull0", "pull1",
    "pulldown", "pullup", "pulsestyle_ondetect", "pulsestyle_onevent", "pure", "rand", "randc", "randcase",
    "randsequence", "rcmos", "real", "realtime", "ref", "reg", "reject_on", "release", "repeat", "restrict",
    "return", "rnmos", "rpmos", "rtran", "rtranif0", "rtranif1", "s_always", "s_eventually", "s_nexttime",
    "s_until", "s_until_with", "scalared", "sequence", "shortint", "shortreal", "showcancelled", "signed",
    "small", "soft", "solve", "specify", "specparam", "static", "string", "strong", "strong0", "strong1",
    "struct", "super", "supply0", "supply1", "sync_accept_on", "sync_reject_on", "table", "tagged", "task",
    "this", "throughout", "time", "timeprecision", "timeunit", "tran", "tranif0", "tranif1", "tri", "tri0",
    "tri1", "triand", "trior", "trireg", "type", "typedef", "union", "unique", "unique0", "unsigned", "until",
    "until_with", "untyped", "use", "uwire", "var", "vectored", "virtual", "void", "wait", "wait_order",
    "wand", "weak", "weak0", "weak1", "while", "wildcard", "wire", "with", "within", "wor", "xnor", "xor",
};

// True when text[from..] is one or more decimal digits.
bool DigitsFrom(const std::string& text, size_t from) {
    // An empty tail is refused here because all_of is true for an empty range; without this test a
    // bare "in" or "out" would pass as a numbered signal.
    if (from >= text.size()) return false;
    // The cast matters: isdigit is undefined for a negative char other than EOF.
    return std::all_of(text.begin() + static_cast<long>(from), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// The name with every character that may not stand in an identifier as '_'.
std::string Cleaned(const std::string& text, bool lower) {
    std::string name;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        // The test against 128 keeps the locale from admitting bytes outside ASCII, so a two-byte
        // UTF-8 letter becomes two underscores. A '$' is replaced as well, although
        // IsVerilogIdentifier would accept it.
        const bool kept = u < 128 && (std::isalnum(u) || c == '_');
        name += kept ? static_cast<char>(lower ? std::tolower(u) : u) : '_';
    }
    return name;
}

}  // namespace

bool IsVerilogReservedWord(const std::string& name) {
    // Bisection needs the table sorted by this same bytewise order, in which '_' comes before the
    // lower-case letters: "s_until_with" stands ahead of "scalared". A word added out of place
    // could be missed, or hide others. Case counts, so "Module" is not reserved.
    return std::binary_search(std::begin(ReservedWords), std::end(ReservedWords), name,
                              [](const std::string& a, const std::string& b) { return a < b; });
}

std::vector<std::string> VerilogReservedWords() { return {std::begin(ReservedWords), std::end(ReservedWords)}; }

bool IsVerilogIdentifier(const std::string& name) {
    // The empty test must come first, since name[0] is read right after it.
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 128 || !(std::isalnum(u) || c == '_' || c == '$')) return false;
    }
    // The spelling is legal by now, so only a clash with a keyword can still refuse the name.
    return !IsVerilogReservedWord(name);
}

bool IsModuleInnerName(const std::string& name) {
    if (name == "step" || name == "clock_level") return true;
    // rfind with position 0 tests only the start of the name. "in12" matches; "in", "in1a" and
    // "input" do not.
    if (name.rfind("in", 0) == 0 && DigitsFrom(name, 2)) return true;
    if (name.rfind("out", 0) == 0 && DigitsFrom(name, 3)) return true;
    const size_t bar = name.find('_');
    // Digits must fill the space between 'd' and the first underscore. For "d3_q" the underscore
    // is at 2, and "d3" has a digit from 1 on, so it matches; "d_3" leaves nothing after the 'd'
    // and "data_1" leaves letters, so neither does.
    return name.size() > 1 && name[0] == 'd' && bar != std::string::npos && DigitsFrom(name.substr(0, bar), 1);
}

std::string ModuleNameFault(const std::string& name, const std::vector<std::string>& ports) {
    // Asked first because IsVerilogIdentifier refuses reserved words too, and would give them the
    // message about spelling.
    if (IsVerilogReservedWord(name)) return "a reserved word of Verilog or SystemVerilog";
    if (!IsVerilogIdentifier(name)) return "a letter or _, then letters, digits, _ or $";
    if (IsModuleInnerName(name) || std::find(ports.begin(), ports.end(), name) != ports.end())
        return "the name of a port or signal of the module";
    return "";
}

std::string ModuleNameOfFile(const std::string& path, const std::vector<std::string>& ports) {
    std::string base = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    const size_t dot = base.find_last_of('.');
    // A dot in first place is no extension: ".adder" keeps its text and becomes "_adder". Only the
    // last extension goes, so "a.b.v" gives "a_b".
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    std::string name = Cleaned(base, true);
    // A path ending in '/' leaves an empty name, which becomes "c_"; "74ls00.v" becomes
    // "c_74ls00". The loop after this handles the remaining clashes, turning "step" into "c_step",
    // and ends because each round lengthens the name while `ports` is finite.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name = std::string("c_") + name;
    while (!ModuleNameFault(name, ports).empty()) name = std::string("c_") + name;
    return name;
}

std::string PortNameOf(const std::string& netlist_name, std::vector<std::string>* taken) {
    // Case is kept here, unlike in ModuleNameOfFile. "sum[3]" first becomes "sum_3_", and the trim
    // then drops the closing underscore; it stops at one character, so "[]" ends as "_" and not as
    // nothing.
    std::string name = Cleaned(netlist_name, false);
    while (name.size() > 1 && name.back() == '_') name.pop_back();
    // This also catches a name that is empty, starts with a digit or is reserved: "3" becomes
    // "p_3" and "wire" becomes "p_wire".
    if (!IsVerilogIdentifier(name) || IsModuleInnerName(name)) name = std::string("p_") + name;
    std::string unique = name;
    // Different netlist names can clean to the same text: after "a[1]" has taken "a_1", "a.1" gets
    // "a_1_2". Each try starts again from `name`, so suffixes do not pile up.
    for (int n = 2; std::find(taken->begin(), taken->end(), unique) != taken->end(); ++n)
        unique = name + "_" + std::to_string(n);
    // Recorded before returning so that the next call sees it; names stay apart only among calls
    // that share one list.
    taken->push_back(unique);
    return unique;
}
