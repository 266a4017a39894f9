// SPDX-License-Identifier: MIT
#include "tests/support/program_run.h"

#include <stdexcept>

#include "headless/headless.h"
#include "machine/machine.h"
#include "services/session.h"
#include "shell/main_program.h"

// Powers on the headless machine with the key script, runs the program in this process and gathers
// what it showed. A front-end that fails to start throws before PowerOn.
void PrepareMachine(const std::string& script, const std::string& adapter) {
    std::string why;
    const FrontendOps* frontend = StartHeadlessInMemory(script, &why);
    if (!frontend) throw std::runtime_error(why);
    PowerOn(FindAdapter(adapter.c_str()), frontend);
}

ProgramRun RunProgram(const std::string& script, const std::string& adapter) {
    PrepareMachine(script, adapter);
    ProgramRun run;
    try {
        MainProgram();
    } catch (const ProgramExit& exit) {
        // If MainProgram returns without throwing, exit_code keeps its -1.
        run.exit_code = exit.code;
    }
    // Read after the catch, so both endings are captured.
    run.transcript = HeadlessTranscript();
    run.events = HeadlessEvents();
    run.screen = HeadlessScreenText();
    return run;
}
