// The command lines of the hardware jobs and their messages.
#include "hdl/hardware_jobs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/circuit_file.h"
#include "hdl/netlist_import.h"
#include "hdl/output_file.h"
#include "hdl/verilog_writer.h"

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
    std::string module, output, operand;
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
            else throw std::string(std::string("unknown option '") + arg + std::string("' for '") + (verilog ? "verilog" : "import") + "'");
        } else if (job.operand.empty()) {
            job.operand = arg;
        } else {
            throw std::string(std::string("more than one file: '") + job.operand + std::string("' and '") + arg + "'");
        }
    }
    if (job.operand.empty()) throw std::string(verilog ? "'verilog' needs a circuit file" : "'import' needs a netlist file");
    return job;
}

// Writes `text` to `path` (standard output for "" or "-").
int WriteText(const std::string& path, const std::string& text) {
    std::string why;
    std::FILE* file = OpenOutputFile(path.empty() ? "-" : path, &why);
    if (!file) return Fail(1, path + std::string(": cannot write the file: ") + why);
    std::fputs(text.c_str(), file);
    if (!CloseOutputFile(file)) return Fail(1, path + ": cannot write the file");
    return 0;
}

// korvane verilog: loads the circuit file, writes the module.
int RunVerilog(const JobArguments& job) {
    if (!job.module.empty() && !IsVerilogIdentifier(job.module))
        return Fail(2, std::string("'") + job.module + "' is no Verilog module name (a letter or _, then letters, digits, _ or $)");
    CircuitFileFault fault = NoFault;
    if (!ReadCircuitFile(job.operand.c_str(), &fault))
        return Fail(1, job.operand + (fault == NotACircuitFile ? ": not a circuit file" : ": cannot read the file"));
    const std::string name = job.module.empty() ? ModuleNameOfFile(job.operand) : job.module;
    std::string text, why;
    if (!WriteVerilogModule(job.settled ? VerilogForm::Settled : VerilogForm::Exact, name, &text, &why))
        return Fail(1, job.operand + std::string(": no settled form: ") + why);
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

// The whole file into *text; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return !in.bad();
}

// The names of the circuit's inputs, outputs and clock, one line each.
void PrintNames(const ImportedCircuit& circuit) {
    for (size_t k = 0; k < circuit.input_names.size(); ++k)
        std::printf("circuit input %zu: %s\n", k + 1, circuit.input_names[k].c_str());
    for (size_t k = 0; k < circuit.output_names.size(); ++k)
        std::printf("circuit output %zu: %s\n", k + 1, circuit.output_names[k].c_str());
    if (!circuit.clock_name.empty()) std::printf("clock: %s\n", circuit.clock_name.c_str());
}

// korvane import: reads the netlist, writes the circuit file, names its pins.
int RunImport(const JobArguments& job) {
    std::string text, why;
    if (!ReadWholeFile(job.operand, &text)) return Fail(1, job.operand + ": cannot read the file");
    if (static_cast<long>(text.size()) > MaxNetlistBytes) return Fail(1, job.operand + ": larger than 64 MB");
    ImportedCircuit circuit;
    if (!ImportNetlist(text, &circuit, &why)) return Fail(1, job.operand + std::string(": ") + why);
    const std::string output = job.output.empty() ? DefaultCircuitName(circuit.top) : job.output;
    StoreImportedCircuit(circuit);
    // A name the user did not give never writes over a file that is there.
    errno = 0;
    const bool written = job.output.empty() ? WriteNewCircuitFile(output.c_str()) : WriteCircuitFile(output.c_str());
    if (!written && job.output.empty() && errno == EEXIST)
        return Fail(1, output + std::string(": the file exists; give -o ") + output + " to write over it");
    if (!written) return Fail(1, output + ": cannot write the circuit file");
    std::printf("%s: %zu devices, %zu circuit inputs, %zu circuit outputs\n", output.c_str(), circuit.devices.size(),
                circuit.input_names.size(), circuit.outputs.size());
    PrintNames(circuit);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

const char VerilogJobUsage[] = "usage: korvane verilog [--settled] [--module NAME] [-o FILE] CIRCUIT\n";
const char ImportJobUsage[] = "usage: korvane import [-o FILE.KVN] NETLIST.json\n";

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
