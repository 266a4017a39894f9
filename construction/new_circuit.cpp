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

// Not built yet: filled in by its own change.
void EnterNewCircuit() {}
void AskInputSource(int, int) {}
