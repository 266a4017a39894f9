// The New command's dialogue and the shared questions AskNumber and
// AskInputSource.
#include "construction/new_circuit.h"

#include "platform/console.h"
#include "shell/circuit.h"

int16_t AskNumber(const char* prompt) {
    ConsoleWriteText(prompt);
    ConsoleWriteLineEnd();
    return ConsoleReadNumber();
}

int16_t AskNumberWithin(const char* prompt, int lo, int hi) {
    for (;;) {
        const int16_t answer = AskNumber(prompt);
        if (answer >= lo && answer <= hi) return answer;
    }
}

uint8_t AskByteWithin(const char* prompt, int lo, int hi) {
    for (;;) {
        const uint8_t answer = static_cast<uint8_t>(AskNumber(prompt));
        if (answer >= lo && answer <= hi) return answer;
    }
}

void AskInputSource(int i, int j) {
    InputSource& source = Sources[i][j];
    source.SourceDevice = AskByteWithin("Enter device number: ", 0, MaxDevices);
    if (source.SourceDevice != 0) {
        if (Devices[source.SourceDevice].NumOutputs == 1)
            source.SourcePin = 1;
        else
            source.SourcePin = AskByteWithin("Enter pin number: ", 1, MaxPins);
    } else {
        source.SourcePin = AskByteWithin("Enter input number (0 for clock): ", 0, MaxCircuitInputs);
    }
}

// Not built yet: filled in by its own change.
void EnterNewCircuit() {}
