// The compiled form of the circuit follows every edit the program makes:
// after a pass has built it, each Alter edit and a Load change the wiring,
// and the next compiled pass must leave what the reference pass leaves on
// the edited circuit, with the edited device's new outputs.
#include <gtest/gtest.h>

#include <string>

#include "construction/circuit_edits.h"
#include "files/circuit_file.h"
#include "simulation/engine.h"
#include "tests/alter_test_support.h"
#include "tests/support/engine_twins.h"
#include "tests/support/in_temp_dir.h"

namespace {

using engine_twins::Capture;
using engine_twins::Difference;
using engine_twins::RestoreCircuit;
using engine_twins::Tables;

class CompiledFormFollowsEdits : public InTempDir {
protected:
    // The two-device circuit with both circuit inputs at 1 (device 1, the
    // AND, is then 1), evaluated once on the compiled path so that its
    // compiled form is built.
    void StartEvaluated(const std::string& keys) {
        StartMainWindow(keys);
        SetUpTwoDevices();
        CircuitInputValues[2] = 1;
        ActiveEnginePath = EnginePath::Compiled;
        EvaluateCircuit();
        ASSERT_EQ(OutputValues[1][1], 1);
    }

    // The compiled pass right after the edit, then the reference pass on
    // the same edited tables; "" when both leave the same.
    static std::string CompiledAgainstReference() {
        const Tables edited = Capture();
        EvaluateCircuit();
        const Tables compiled = Capture();
        RestoreCircuit(edited);
        ActiveEnginePath = EnginePath::Reference;
        EvaluateCircuit();
        ActiveEnginePath = EnginePath::Compiled;
        const std::string difference = Difference(Capture(), compiled);
        RestoreCircuit(compiled);
        return difference;
    }
};

TEST_F(CompiledFormFollowsEdits, EachAlterEdit) {
    const struct {
        const char* name;
        void (*edit)();
        const char* keys;
        int device, q, q_bar;   // the edited device's outputs after the pass
    } cases[] = {
        {"type of device 1 to NOR", ChangeGateType, "1\n4\n", 1, 0, 1},
        {"input 2 of device 1 to device 2's Q (0)", ChangeGateInput, "1\n2\n2\n1\n", 1, 0, 1},
        {"a third input on the clock (held at 0)", AddGateInput, "1\n0\n0\n", 1, 0, 1},
        {"device 3, an INVERTER of circuit input 1", AddGate, "6\n0\n1\n", 3, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartEvaluated(c.keys);
        ASSERT_EQ(RunEdit(c.edit), 0);
        EXPECT_EQ(CompiledAgainstReference(), "");
        EXPECT_EQ(OutputValues[c.device][1], c.q);
        EXPECT_EQ(OutputValues[c.device][2], c.q_bar);
    }
}

TEST_F(CompiledFormFollowsEdits, LoadOfTheSameSizeWithOtherWiring) {
    StartEvaluated("");
    NoteWiringChanged();
    Devices[1].Kind = KindNor;
    ASSERT_TRUE(WriteCircuitFile("NOR.KVN"));
    StartEvaluated("");
    ASSERT_TRUE(ReadCircuitFile("NOR.KVN"));
    CircuitInputValues[1] = CircuitInputValues[2] = 1;
    EXPECT_EQ(CompiledAgainstReference(), "");
    EXPECT_EQ(OutputValues[1][1], 0);   // NOR of 1 and 1
}

#ifdef KORVANE_CHECK_WIRING
// A pass, a write of the wiring that does not announce itself, a pass.
void WriteUnannounced() {
    StartMainWindow("");
    SetUpTwoDevices();
    EvaluateCircuit();
    Sources[1][2].SourcePin = 1;
    EvaluateCircuit();
}

// Such a write would run the old circuit: checked builds stop on it,
// naming the fault.
TEST(CompiledFormFollowsEditsDeathTest, AnUnannouncedWriteStopsACheckedBuild) {
    EXPECT_DEATH(WriteUnannounced(), "written without NoteWiringChanged");
}
#endif

}  // namespace
