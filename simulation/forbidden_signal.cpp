#include "simulation/forbidden_signal.h"

#include "platform/console.h"

void SoundForbiddenState() {
    static const struct {
        unsigned hz;
        unsigned ms;
    } tones[] = {{800, 100}, {1000, 100}, {800, 100}, {1000, 100}, {800, 100}, {1000, 200}};
    for (const auto& tone : tones) {
        ConsoleSound(tone.hz);
        ConsoleDelay(tone.ms);
    }
    ConsoleNoSound();
}
