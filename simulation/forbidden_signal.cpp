// SPDX-License-Identifier: MIT
#include "simulation/forbidden_signal.h"

#include "services/console.h"

// Hands a fixed tone table and the repeat count to the console.
void SoundForbiddenState(int times) {
    static const ConsoleTone tones[] = {{800, 100}, {1000, 100}, {800, 100}, {1000, 100}, {800, 100}, {1000, 200}};
    // The tone count follows the table's size, here 6.
    ConsolePlayTones(tones, sizeof tones / sizeof tones[0], times);
}
