// SPDX-License-Identifier: MIT
// The netlist importer. A netlist's nets are Yosys's bit numbers; the
// constants "0" and "1" are kept apart from them as negative numbers.
// The steps: read the top module's ports and cells, find the one clock,
// find each net's driver, remove buffers and double inversions, merge
// chains of like gates, then make the devices, number them by level and
// place them.
#include "hdl/netlist_import.h"

#include <algorithm>
#include <map>
#include <set>

#include "circuit/circuit.h"
#include "hdl/json_value.h"
#include "hdl/netlist_placement.h"
#include "machine/outside_text.h"

namespace {

constexpr int ConstZero = -1;
constexpr int ConstOne = -2;
constexpr int MaxImportInputs = 15;   // as many as a truth table can take
// More cells than could ever merge into the devices Korvane holds (a
// netlist that large is refused before any work on it).
constexpr int MaxCells = 5000;

enum class Op { And, Or, Nand, Nor, Xor, Not, Buf, Dff };

struct Node {
    std::string cell;
    Op op;
    std::vector<int> ins;   // A, B (or D for a flip-flop)
    int out = 0;            // Y (or Q)
    int clock = 0;          // C of a flip-flop
    bool alive = true;
};

struct PortBit {
    std::string name;
    int net;
};

// What drives a net: circuit input k (k >= 1), the clock, or node n.
struct Driver {
    enum class From { Input, Clock, Node } from;
    int index;
};

struct Design {
    std::string top;
    std::vector<PortBit> inputs, outputs;
    std::vector<Node> nodes;
    std::map<int, int> alias;      // net -> the net it equals
    std::map<int, Driver> drivers;
    int clock_net = 0;             // 0: no clock
    std::string clock_name;
};

// Puts `text` into *why; false, for the refusals to return.
bool Refuse(std::string* why, const std::string& text) {
    *why = text;
    return false;
}

// A net as the netlist numbers it (nets are kept one higher, so 0 is none).
std::string NetName(int net) { return std::string("net ") + std::to_string(net - 1); }

// A bit of a connection or port: a net number, or a constant.
bool ReadBit(const JsonValue& bit, int* net, const std::string& where, std::string* why) {
    if (bit.IsNumber() && bit.number >= 0 && bit.number < 1e9) {
        *net = static_cast<int>(bit.number) + 1;   // nets from 1, so 0 means none
        return true;
    }
    if (bit.IsString() && bit.text == "0") return *net = ConstZero, true;
    if (bit.IsString() && bit.text == "1") return *net = ConstOne, true;
    if (bit.IsString()) return Refuse(why, where + std::string(": the value '") + QuoteOutsideText(bit.text) + "' is neither 0 nor 1");
    return Refuse(why, where + ": a bit that is no net number");
}

// True when the module carries the attribute top (as a string of bits or a number).
bool IsTop(const JsonValue& module) {
    const JsonValue* attributes = module.Member("attributes");
    const JsonValue* top = attributes ? attributes->Member("top") : nullptr;
    if (!top) return false;
    if (top->IsNumber()) return top->number != 0;
    return top->IsString() && top->text.find('1') != std::string::npos;
}

// The top module: the one marked top, or the only one. False with *why.
bool FindTop(const JsonValue& root, const JsonValue** module, std::string* name, std::string* why) {
    const JsonValue* modules = root.Member("modules");
    if (!root.IsObject() || !modules || !modules->IsObject() || modules->members.empty())
        return Refuse(why, "no modules: not a netlist of Yosys's write_json");
    for (const auto& member : modules->members)
        if (IsTop(member.value)) return *module = &member.value, *name = member.name, true;
    if (modules->members.size() > 1)
        return Refuse(why, std::string("no top module among ") + std::to_string(modules->members.size()) +
                               " (flatten the design in yosys with hierarchy -top and flatten)");
    *module = &modules->members[0].value;
    *name = modules->members[0].name;
    return true;
}

// The name of bit i of a port of `width` bits: "a" or "a[i]".
std::string BitName(const std::string& port, size_t i, size_t width, int offset) {
    return width == 1 ? port : port + std::string("[") + std::to_string(static_cast<int>(i) + offset) + "]";
}

// Reads the ports' bits in order into the design's inputs and outputs.
bool ReadPorts(const JsonValue& module, Design* design, std::string* why) {
    const JsonValue* ports = module.Member("ports");
    if (!ports || !ports->IsObject()) return true;
    for (const auto& [raw_name, port] : ports->members) {
        const std::string name = QuoteOutsideText(raw_name);
        const JsonValue* direction = port.Member("direction");
        const JsonValue* bits = port.Member("bits");
        if (!direction || !direction->IsString() || !bits || !bits->IsArray())
            return Refuse(why, std::string("port ") + name + ": no direction or bits");
        const JsonValue* offset_value = port.Member("offset");
        const int offset = offset_value && offset_value->IsNumber() ? static_cast<int>(offset_value->number) : 0;
        if (direction->text != "input" && direction->text != "output")
            return Refuse(why, std::string("port ") + name + std::string(": an ") + QuoteOutsideText(direction->text) + " port, which Korvane cannot hold");
        auto* list = direction->text == "input" ? &design->inputs : &design->outputs;
        for (size_t i = 0; i < bits->items.size(); ++i) {
            const std::string bit_name = BitName(name, i, bits->items.size(), offset);
            int net = 0;
            if (!ReadBit(bits->items[i], &net, std::string("port ") + bit_name, why)) return false;
            if (direction->text == "input" && net < 0)
                return Refuse(why, std::string("port ") + bit_name + ": an input tied to a constant");
            list->push_back({bit_name, net});
        }
    }
    return true;
}

// The one bit of connection `pin` of a cell.
bool CellBit(const JsonValue& cell, const std::string& cell_name, const char* pin, int* net, std::string* why) {
    const JsonValue* connections = cell.Member("connections");
    const JsonValue* bits = connections ? connections->Member(pin) : nullptr;
    const std::string where = std::string("cell ") + cell_name + std::string(" pin ") + pin;
    if (!bits || !bits->IsArray() || bits->items.size() != 1) return Refuse(why, where + ": not one bit");
    return ReadBit(bits->items[0], net, where, why);
}

struct CellType {
    const char* name;
    Op op;
    int inputs;   // 1: A (D for the flip-flop), 2: A and B
};

const CellType CellTypes[] = {
    {"$_AND_", Op::And, 2}, {"$_OR_", Op::Or, 2},   {"$_NAND_", Op::Nand, 2}, {"$_NOR_", Op::Nor, 2},
    {"$_XOR_", Op::Xor, 2}, {"$_NOT_", Op::Not, 1}, {"$_BUF_", Op::Buf, 1},   {"$_DFF_P_", Op::Dff, 1},
};

// Reads one cell into a node; refuses a type Korvane has no device for.
bool ReadCell(const std::string& name, const JsonValue& cell, Design* design, std::string* why) {
    const JsonValue* type = cell.Member("type");
    const std::string type_name = type && type->IsString() ? QuoteOutsideText(type->text) : "?";
    const CellType* known = nullptr;
    for (const CellType& candidate : CellTypes)
        if (type_name == candidate.name) known = &candidate;
    if (!known) return Refuse(why, std::string("cell ") + name + std::string(": type ") + type_name + " has no Korvane equivalent");
    Node node{name, known->op, {}, 0, 0, true};
    const bool dff = known->op == Op::Dff;
    int a = 0, b = 0;
    if (!CellBit(cell, name, dff ? "D" : "A", &a, why)) return false;
    node.ins.push_back(a);
    if (known->inputs == 2) {
        if (!CellBit(cell, name, "B", &b, why)) return false;
        node.ins.push_back(b);
    }
    if (!CellBit(cell, name, dff ? "Q" : "Y", &node.out, why)) return false;
    if (node.out < 0) return Refuse(why, std::string("cell ") + name + ": its output is tied to a constant");
    if (dff && !CellBit(cell, name, "C", &node.clock, why)) return false;
    design->nodes.push_back(node);
    return true;
}

// Reads every cell of the module, refusing a netlist too large to hold.
bool ReadCells(const JsonValue& module, Design* design, std::string* why) {
    const JsonValue* cells = module.Member("cells");
    if (!cells || !cells->IsObject()) return true;
    if (cells->members.size() > static_cast<size_t>(MaxCells))
        return Refuse(why, std::string("more than ") + std::to_string(MaxCells) + std::string(" cells; Korvane holds ") +
                               std::to_string(MaxDevices) + " devices");
    for (const auto& [name, cell] : cells->members)
        if (!ReadCell(QuoteOutsideText(name), cell, design, why)) return false;
    return true;
}

// The flip-flops' one clock: a net that an input port drives.
bool FindClock(Design* design, std::string* why) {
    for (const Node& node : design->nodes) {
        if (node.op != Op::Dff) continue;
        if (design->clock_net == 0) {
            design->clock_net = node.clock;
            if (node.clock < 0) return Refuse(why, std::string("cell ") + node.cell + ": its clock is a constant");
            for (const PortBit& input : design->inputs)
                if (input.net == node.clock) design->clock_name = input.name;
            if (design->clock_name.empty())
                return Refuse(why, std::string("cell ") + node.cell + std::string(": its clock ") + NetName(node.clock) +
                                       " is no input port; Korvane clocks flip-flops from its one clock");
        } else if (node.clock != design->clock_net) {
            return Refuse(why, std::string("cell ") + node.cell + std::string(": a second clock (") + NetName(node.clock) +
                                   "); Korvane has one clock");
        }
    }
    return true;
}

// Notes each net's driver: circuit inputs numbered in port order (the clock
// apart), then the cells; a net with two drivers is refused.
bool FindDrivers(Design* design, std::string* why) {
    int k = 0;
    for (const PortBit& input : design->inputs) {
        if (input.net == design->clock_net) {
            design->drivers[input.net] = {Driver::From::Clock, 0};
            continue;
        }
        if (++k > MaxImportInputs)
            return Refuse(why, std::string("port ") + input.name + std::string(": more than ") + std::to_string(MaxImportInputs) +
                                   " circuit inputs");
        if (!design->drivers.count(input.net)) design->drivers[input.net] = {Driver::From::Input, k};
    }
    for (size_t n = 0; n < design->nodes.size(); ++n) {
        const Node& node = design->nodes[n];
        if (design->drivers.count(node.out))
            return Refuse(why, std::string("cell ") + node.cell + std::string(": ") + NetName(node.out) + " has more than one driver");
        design->drivers[node.out] = {Driver::From::Node, static_cast<int>(n)};
    }
    return true;
}

// The net a net stands for once buffers and double inversions are gone.
int Resolve(const Design& design, int net) {
    for (int guard = 0; guard <= static_cast<int>(design.alias.size()); ++guard) {
        auto found = design.alias.find(net);
        if (found == design.alias.end()) return net;
        net = found->second;
    }
    return net;   // a loop of buffers: left as it stands
}

const Node* DriverNode(const Design& design, int net) {
    auto found = design.drivers.find(net);
    if (found == design.drivers.end() || found->second.from != Driver::From::Node) return nullptr;
    const Node& node = design.nodes[static_cast<size_t>(found->second.index)];
    return node.alive ? &node : nullptr;
}

// Buffers and inversions of inversions become aliases of their inputs.
void RemoveBuffers(Design* design) {
    bool changed = true;
    while (changed) {
        changed = false;
        for (Node& node : design->nodes) {
            if (!node.alive || (node.op != Op::Buf && node.op != Op::Not)) continue;
            const int in = Resolve(*design, node.ins[0]);
            const Node* inner = DriverNode(*design, in);
            int target = 0;
            if (node.op == Op::Buf) target = in;
            else if (inner && inner->op == Op::Not) target = Resolve(*design, inner->ins[0]);
            else continue;
            if (target == node.out) continue;
            design->alias[node.out] = target;
            node.alive = false;
            changed = true;
        }
    }
}

// How many pins read each net: device inputs and output ports.
std::map<int, int> Fanout(const Design& design) {
    std::map<int, int> uses;
    for (const Node& node : design.nodes)
        if (node.alive)
            for (int in : node.ins) ++uses[Resolve(design, in)];
    for (const PortBit& output : design.outputs) ++uses[Resolve(design, output.net)];
    return uses;
}

// The gate that absorbs an inner gate of kind `inner` when it reads it,
// and what it becomes: AND into AND and NAND, OR into OR and NOR; NOT of
// AND, OR, NAND, NOR becomes NAND, NOR, AND, OR.
bool Absorbs(Op outer, Op inner, Op* result) {
    if ((outer == Op::And || outer == Op::Nand) && inner == Op::And) return *result = outer, true;
    if ((outer == Op::Or || outer == Op::Nor) && inner == Op::Or) return *result = outer, true;
    if (outer != Op::Not) return false;
    switch (inner) {
    case Op::And: return *result = Op::Nand, true;
    case Op::Or: return *result = Op::Nor, true;
    case Op::Nand: return *result = Op::And, true;
    case Op::Nor: return *result = Op::Or, true;
    default: return false;
    }
}

// Merges one inner gate into `node` when it may; true when it did.
bool MergeOnce(Design* design, Node* node, const std::map<int, int>& uses) {
    for (size_t p = 0; p < node->ins.size(); ++p) {
        const int in = Resolve(*design, node->ins[p]);
        const Node* inner = DriverNode(*design, in);
        Op result;
        if (!inner || inner == node || !Absorbs(node->op, inner->op, &result)) continue;
        if (uses.at(in) != 1 || node->ins.size() - 1 + inner->ins.size() > static_cast<size_t>(MaxPins)) continue;
        std::vector<int> merged(node->ins.begin(), node->ins.begin() + static_cast<long>(p));
        merged.insert(merged.end(), inner->ins.begin(), inner->ins.end());
        merged.insert(merged.end(), node->ins.begin() + static_cast<long>(p) + 1, node->ins.end());
        node->ins = merged;
        node->op = result;
        const_cast<Node*>(inner)->alive = false;
        return true;
    }
    return false;
}

// A merge leaves every other net's fanout as it was (the inner gate's
// inputs are read by the outer one instead), so one count serves a sweep.
void MergeGates(Design* design) {
    bool changed = true;
    while (changed) {
        changed = false;
        const std::map<int, int> uses = Fanout(*design);
        for (Node& node : design->nodes) {
            if (!node.alive || node.op == Op::Dff || node.op == Op::Xor) continue;
            while (MergeOnce(design, &node, uses)) changed = true;
        }
    }
}

// A device before numbering: its kind and what drives each pin, as nets.
struct Pending {
    uint8_t kind;
    std::vector<int> ins;   // nets, resolved
    bool clocked = false;   // a flip-flop: pin 2 is the clock
};

struct Builder {
    const Design& design;
    std::vector<Pending> pending;
    std::map<int, int> device_of_net;   // net (or constant) -> pending index
    int seed = 0;                       // the net constants are made from; 0: none
};

// The device kind of a cell's operation.
uint8_t KindOf(Op op) {
    switch (op) {
    case Op::And: return KindAnd;
    case Op::Or: return KindOr;
    case Op::Nand: return KindNand;
    case Op::Nor: return KindNor;
    case Op::Xor: return KindXor;
    case Op::Not: return KindInverter;
    default: return KindDFlipFlop;
    }
}

// Adds a device of `kind` reading `ins` that drives `net`; its index.
int AddPending(Builder* b, uint8_t kind, std::vector<int> ins, int net) {
    b->pending.push_back({kind, std::move(ins), false});
    const int index = static_cast<int>(b->pending.size()) - 1;
    b->device_of_net[net] = index;
    return index;
}

// The device that makes constant `net`: 0 as the XOR of the seed with
// itself, 1 as the inversion of that. False when the design has no input
// to make it from.
bool ConstantDevice(Builder* b, int net, const std::string& where, std::string* why) {
    if (b->device_of_net.count(net)) return true;
    if (b->seed == 0)
        return Refuse(why, where + std::string(": a constant ") + (net == ConstOne ? "1" : "0") +
                               ", and the design has no input a gate could make it from");
    if (!b->device_of_net.count(ConstZero)) AddPending(b, KindXor, {b->seed, b->seed}, ConstZero);
    if (net == ConstOne) AddPending(b, KindInverter, {ConstZero}, ConstOne);
    return true;
}

// Makes sure every net a device pin reads has a source: a constant gets
// its device; a net with no driver is refused.
bool CheckSource(Builder* b, int net, const std::string& where, std::string* why) {
    if (net < 0) return ConstantDevice(b, net, where, why);
    if (!b->design.drivers.count(net)) return Refuse(why, where + std::string(": ") + NetName(net) + " has no driver");
    return true;
}

// A device for every cell that is left, with its sources checked.
bool AddNodeDevices(Builder* b, std::string* why) {
    for (const Node& node : b->design.nodes) {
        if (!node.alive) continue;
        std::vector<int> ins;
        for (int in : node.ins) ins.push_back(Resolve(b->design, in));
        const int index = AddPending(b, KindOf(node.op), ins, node.out);
        b->pending[static_cast<size_t>(index)].clocked = node.op == Op::Dff;
        for (int in : ins)
            if (!CheckSource(b, in, std::string("cell ") + node.cell, why)) return false;
    }
    return true;
}

// An output port that shows a circuit input or the clock directly needs a
// device to tap: an AND of the net with itself.
bool AddOutputDevices(Builder* b, std::string* why) {
    if (b->design.outputs.size() > static_cast<size_t>(MaxCircuitOutputs))
        return Refuse(why, std::string("port ") + b->design.outputs[MaxCircuitOutputs].name + std::string(": more than ") +
                               std::to_string(MaxCircuitOutputs) + " circuit outputs");
    for (const PortBit& output : b->design.outputs) {
        const int net = Resolve(b->design, output.net);
        if (!CheckSource(b, net, std::string("port ") + output.name, why)) return false;
        if (net > 0 && !b->device_of_net.count(net)) AddPending(b, KindAnd, {net, net}, net);
    }
    return true;
}

// Each device's level: 1 for flip-flops, one more than the highest of its
// sources for gates (circuit inputs and the clock are level 0). A loop of
// gates stops growing at the device count.
std::vector<int> Levels(const Builder& b) {
    const int count = static_cast<int>(b.pending.size());
    std::vector<int> level(b.pending.size(), 1);
    for (int round = 0; round < count; ++round) {
        bool changed = false;
        for (size_t t = 0; t < b.pending.size(); ++t) {
            if (b.pending[t].clocked) continue;
            int highest = 0;
            for (int in : b.pending[t].ins) {
                auto found = b.device_of_net.find(in);
                if (found != b.device_of_net.end()) highest = std::max(highest, level[static_cast<size_t>(found->second)]);
            }
            const int next = std::min(highest + 1, count);
            if (next != level[t]) level[t] = next, changed = true;
        }
        if (!changed) break;
    }
    return level;
}

// The source of a pin reading `net`, given the final device numbers.
ImportedPin SourceOf(const Builder& b, int net, const std::vector<int>& number) {
    auto device = b.device_of_net.find(net);
    if (device != b.device_of_net.end()) return {number[static_cast<size_t>(device->second)], 1};
    const Driver& driver = b.design.drivers.at(net);
    if (driver.from == Driver::From::Clock) return {0, 0};
    return {0, driver.index};
}

// Numbers the devices by level (stable, so ties keep the netlist's order)
// and fills *circuit with them, the taps and the names.
void MakeCircuit(const Builder& b, ImportedCircuit* circuit) {
    const std::vector<int> level = Levels(b);
    std::vector<int> order(b.pending.size());
    for (size_t t = 0; t < order.size(); ++t) order[t] = static_cast<int>(t);
    std::stable_sort(order.begin(), order.end(), [&level](int x, int y) { return level[static_cast<size_t>(x)] < level[static_cast<size_t>(y)]; });
    std::vector<int> number(b.pending.size());
    for (size_t n = 0; n < order.size(); ++n) number[static_cast<size_t>(order[n])] = static_cast<int>(n) + 1;
    for (int t : order) {
        const Pending& p = b.pending[static_cast<size_t>(t)];
        ImportedDevice device;
        device.kind = p.kind;
        device.level = level[static_cast<size_t>(t)];
        for (int in : p.ins) device.inputs.push_back(SourceOf(b, in, number));
        if (p.clocked) device.inputs.push_back({0, 0});
        circuit->devices.push_back(device);
    }
    for (const PortBit& output : b.design.outputs)
        circuit->outputs.push_back(SourceOf(b, Resolve(b.design, output.net), number));
    for (const PortBit& input : b.design.inputs)
        if (input.net != b.design.clock_net) circuit->input_names.push_back(input.name);
    for (const PortBit& output : b.design.outputs) circuit->output_names.push_back(output.name);
    circuit->clock_name = b.design.clock_name;
    circuit->top = b.design.top;
}

// The net constants are made from: the first circuit input, else the clock.
int SeedNet(const Design& design) {
    for (const PortBit& input : design.inputs)
        if (input.net != design.clock_net) return input.net;
    return design.clock_net;
}

// Makes the devices of the design, refuses more than Korvane holds, then
// numbers and places them.
bool BuildCircuit(const Design& design, ImportedCircuit* circuit, std::string* why) {
    Builder b{design, {}, {}, SeedNet(design)};
    if (!AddNodeDevices(&b, why) || !AddOutputDevices(&b, why)) return false;
    if (b.pending.size() > static_cast<size_t>(MaxDevices))
        return Refuse(why, std::string("the design needs ") + std::to_string(b.pending.size()) + std::string(" devices; Korvane holds ") +
                               std::to_string(MaxDevices));
    MakeCircuit(b, circuit);
    PlaceByLevel(&circuit->devices);
    return true;
}

}  // namespace

bool ImportNetlist(const std::string& json_text, ImportedCircuit* circuit, std::string* why) {
    JsonValue root;
    std::string parse_why;
    if (!ParseJson(json_text, &root, &parse_why)) return Refuse(why, std::string("not JSON: ") + parse_why);
    const JsonValue* module = nullptr;
    Design design;
    if (!FindTop(root, &module, &design.top, why)) return false;
    if (!ReadPorts(*module, &design, why) || !ReadCells(*module, &design, why)) return false;
    if (!FindClock(&design, why) || !FindDrivers(&design, why)) return false;
    RemoveBuffers(&design);
    MergeGates(&design);
    *circuit = ImportedCircuit();
    return BuildCircuit(design, circuit, why);
}
