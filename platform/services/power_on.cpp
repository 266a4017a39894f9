// Powering the emulated PC on.
#include "services/power_on.h"

#include "machine/machine_abnormal_end.h"
#include "services/console.h"
#include "services/graphics.h"

// Runs the resets in a fixed order, machine before console and graphics, and drops an earlier
// abnormal-end handler.
void PowerOn(const AdapterInfo* adapter, const FrontendOps* frontend) {
    MachineReset(adapter, frontend);
    ConsoleReset();
    GraphReset();
    SetAbnormalEndHandler(nullptr);
}
