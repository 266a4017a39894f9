// SPDX-License-Identifier: MIT
// The command lines of the hardware jobs and their messages.
#include "hdl/hardware_jobs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/circuit_file.h"
#include "hdl/netlist_import.h"
#include "hdl/verilog_names.h"
#include "hdl/verilog_writer.h"
#include "machine/disk_file.h"
#include "machine/output_file.h"
#include "machine/outside_text.h"
#include "names/names_file.h"
#include "services/directory.h"

namespace {

constexpr long MaxNetlistBytes = 64L * 1024 * 1024;

// One line on standard error; the status it stands for.
int Fail(int status, const std::string& text) {
    std::fprintf(stderr, "korvane: %s\n", text.c_str());
    if (status == 2) std::fputs("Try 'korvane --help'.\n", stderr);
    return status;
}

// The job's arguments: the flags it was given and the one operand.
struct JobArguments {
    bool settled = false;
    std::string module, output, operand, names;
};

// The value of an option given as "--name VALUE" or "--name=VALUE".
bool OptionValue(const std::vector<std::string>& args, size_t* i, const std::string& name, std::string* value) {
    const std::string& arg = args[*i];
    if (arg.rfind(name + "=", 0) == 0) {
        *value = arg.substr(name.size() + 1);
        return true;
    }
    if (arg != name) return false;
    if (*i + 1 >= args.size()) throw std::string(std::string("option '") + name + "' needs a value");
    *value = args[++*i];
    return true;
}

// The arguments of a job; throws the one-line message of a wrong one.
JobArguments ParseJob(const std::vector<std::string>& args, bool verilog) {
    JobArguments job;
    bool operands_only = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!operands_only && arg == "--") {
            operands_only = true;
        } else if (!operands_only && arg.size() > 1 && arg[0] == '-') {
            if (verilog && arg == "--settled") job.settled = true;
            else if (verilog && OptionValue(args, &i, "--module", &job.module)) continue;
            else if (OptionValue(args, &i, "-o", &job.output) || OptionValue(args, &i, "--output", &job.output)) continue;
            else if (OptionValue(args, &i, "--names", &job.names)) continue;
            else throw std::string("unknown option '") + QuoteOutsideText(arg) + "' for '" + (verilog ? "verilog" : "import") + "'";
        } else if (job.operand.empty()) {
            job.operand = arg;
        } else {
            throw std::string("more than one file: '") + QuoteOutsideText(job.operand) + "' and '" + QuoteOutsideText(arg) + "'";
        }
    }
    if (job.operand.empty()) throw std::string(verilog ? "'verilog' needs a circuit file" : "'import' needs a netlist file");
    return job;
}

// Writes `text` whole to `path`, as the disk names it (standard output for
// "" or "-"); what stood there stays as it was when the write fails.
int WriteText(const std::string& path, const std::string& text) {
    std::string why;
    if (WriteOutputFile(path.empty() ? "-" : path, text, &why)) return 0;
    return Fail(1, QuoteOutsideText(path.empty() ? "-" : path) + ": cannot write the file: " + why);
}

// Loads the circuit file at path (as the disk names it) into the tables,
// a regular file only. "" when it loaded, else the one-line reason: "not
// a circuit file", or "cannot read the file" with why it cannot be opened
// where that is what failed.
std::string LoadCircuit(const std::string& path) {
    FileReader reader;
    std::string why;
    if (!OpenRegularFileReader(path.c_str(), &reader, &why)) return "cannot read the file (" + why + ")";
    CircuitFileFault fault = CannotReadFile;
    ReadCircuitFrom(&reader, &fault);
    CloseFileReader(&reader);
    return fault == NoFault ? "" : fault == NotACircuitFile ? "not a circuit file" : "cannot read the file";
}

// The ports that the netlist's names give, each made a Verilog name of
// its own ("" for in1.., out1.. where a names file names none), and each
// device's net and cell for its comment.
VerilogPorts PortsOfNames(const NetlistNames& names) {
    VerilogPorts ports;
    std::vector<std::string> taken;
    for (const std::string& name : names.inputs) ports.inputs.push_back(name.empty() ? "" : PortNameOf(name, &taken));
    for (const std::string& name : names.outputs) ports.outputs.push_back(name.empty() ? "" : PortNameOf(name, &taken));
    for (size_t i = 0; i < std::max(names.nets.size(), names.cells.size()); ++i) {
        const std::string net = i < names.nets.size() ? names.nets[i] : "", cell = i < names.cells.size() ? names.cells[i] : "";
        const std::string both = net.empty() || cell.empty() ? "" : ", ";
        ports.devices.push_back((net.empty() ? "" : "net " + net) + both + (cell.empty() ? "" : "cell " + cell));
    }
    return ports;
}

// The refusal of --module NAME, with why the name cannot be taken.
std::string ModuleRefusal(const std::string& name, const std::string& fault) {
    return std::string("'").append(QuoteOutsideText(name)) + "' is no Verilog module name (" + fault + ")";
}

// korvane verilog: loads the circuit file, writes the module.
int RunVerilog(const JobArguments& job) {
    if (const std::string fault = ModuleNameFault(job.module, {}); !job.module.empty() && !fault.empty())
        return Fail(2, ModuleRefusal(job.module, fault));
    if (const std::string fault = LoadCircuit(job.operand); !fault.empty()) return Fail(1, QuoteOutsideText(job.operand) + ": " + fault);
    NetlistNames names;
    std::string why;
    if (!job.names.empty() && !ReadNamesFile(job.names, &names, &why)) return Fail(1, why);
    const VerilogPorts ports = PortsOfNames(names);
    const std::vector<std::string> port_names = VerilogPortNames(ports);
    if (const std::string fault = ModuleNameFault(job.module, port_names); !job.module.empty() && !fault.empty())
        return Fail(2, ModuleRefusal(job.module, fault));
    const std::string name = job.module.empty() ? ModuleNameOfFile(job.operand, port_names) : job.module;
    std::string text;
    if (!WriteVerilogModule(job.settled ? VerilogForm::Settled : VerilogForm::Exact, name, ports, &text, &why))
        return Fail(1, QuoteOutsideText(job.operand) + ": no settled form: " + why);
    return WriteText(job.output, text);
}

// The circuit file a netlist becomes without -o: the top module's name,
// letters, digits, '_' and '-' kept, cut to 8 characters, with ".KVN".
std::string DefaultCircuitName(const std::string& top) {
    std::string name;
    for (char c : top)
        if (name.size() < 8 && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            name += c;
    return (name.empty() ? "NETLIST" : name) + ".KVN";
}

// "1 device", "2 devices": the count and the noun, plural but for one.
std::string Counted(size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The summary of the circuit made: the counts, then the names of its
// inputs, outputs and clock, one line each, to `out`.
void PrintSummary(std::FILE* out, const std::string& output, const ImportedCircuit& circuit) {
    std::fprintf(out, "%s: %s, %s, %s\n", QuoteOutsideText(output).c_str(), Counted(circuit.devices.size(), "device").c_str(),
                 Counted(circuit.input_names.size(), "circuit input").c_str(), Counted(circuit.outputs.size(), "circuit output").c_str());
    for (size_t k = 0; k < circuit.input_names.size(); ++k)
        std::fprintf(out, "circuit input %zu: %s\n", k + 1, circuit.input_names[k].c_str());
    for (size_t k = 0; k < circuit.output_names.size(); ++k)
        std::fprintf(out, "circuit output %zu: %s\n", k + 1, circuit.output_names[k].c_str());
    if (!circuit.clock_name.empty()) std::fprintf(out, "clock: %s\n", circuit.clock_name.c_str());
}

// Writes the circuit in the tables to `output`, a name as the disk holds
// it. A name the user did not give (`given` false) never writes over
// anything that stands there. Status 0, or 1 after saying why.
int WriteImportedCircuit(const std::string& output, bool given) {
    std::string bytes, why;
    if (!FormatCircuitFile(&bytes)) return Fail(1, QuoteOutsideText(output) + ": the circuit file cannot carry this circuit");
    if (given && WriteOutputFile(output, bytes, &why)) return 0;
    if (given) return Fail(1, QuoteOutsideText(output) + ": cannot write the circuit file: " + why);
    if (ReplaceWholeFile(output, bytes, true)) return 0;
    if (errno == EEXIST)
        return Fail(1, QuoteOutsideText(output) + ": the file exists; give -o " + QuoteOutsideText(output) + " to write over it");
    return Fail(1, QuoteOutsideText(output) + ": cannot write the circuit file: " + std::strerror(errno));
}

// korvane import: reads the netlist, writes the circuit file, names its
// pins (on standard error when the circuit itself goes to standard output).
int RunImport(const JobArguments& job) {
    std::string text, why;
    if (!ReadRegularFile(job.operand.c_str(), MaxNetlistBytes, &text, &why)) {
        const bool large = why.rfind("larger", 0) == 0;
        return Fail(1, QuoteOutsideText(job.operand) + ": " + (large ? why : "cannot read the file (" + why + ")"));
    }
    ImportedCircuit circuit;
    if (!ImportNetlist(text, &circuit, &why)) return Fail(1, QuoteOutsideText(job.operand) + ": " + why);
    const std::string output = job.output.empty() ? DefaultCircuitName(circuit.top) : job.output;
    StoreImportedCircuit(circuit);
    if (const int status = WriteImportedCircuit(output, !job.output.empty()); status != 0) return status;
    if (!job.names.empty() && !WriteOutputFile(job.names, FormatNamesFile(NamesOfImport(circuit), job.operand), &why))
        return Fail(1, QuoteOutsideText(job.names) + ": cannot write the names file: " + why);
    std::FILE* summary = output == "-" ? stderr : stdout;
    PrintSummary(summary, output, circuit);
    return std::fflush(summary) == 0 ? 0 : 1;
}

}  // namespace

const char VerilogJobUsage[] = "usage: korvane verilog [--settled] [--module NAME] [--names FILE] [-o FILE] CIRCUIT\n";
const char ImportJobUsage[] = "usage: korvane import [-o FILE.KVN] [--names FILE] NETLIST.json\n";

namespace {

// Runs the verilog or the import job on the arguments after its name.
int RunHardwareJob(int argc, char** argv, bool verilog) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(verilog ? VerilogJobUsage : ImportJobUsage, stdout);
        return 0;
    }
    try {
        const JobArguments job = ParseJob(args, verilog);
        return verilog ? RunVerilog(job) : RunImport(job);
    } catch (const std::string& wrong) {
        return Fail(2, wrong);
    }
}

}  // namespace

int RunVerilogJob(int argc, char** argv) { return RunHardwareJob(argc, argv, true); }

int RunImportJob(int argc, char** argv) { return RunHardwareJob(argc, argv, false); }
