// Powering the emulated PC on.
#include "platform/power_on.h"

#include "platform/machine_abnormal_end.h"
#include "platform/console.h"
#include "platform/graphics.h"

void PowerOn(const AdapterInfo* adapter, const FrontendOps* frontend) {
    MachineReset(adapter, frontend);
    ConsoleReset();
    GraphReset();
    SetAbnormalEndHandler(nullptr);
}
