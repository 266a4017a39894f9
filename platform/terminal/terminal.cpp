#include "platform/terminal/terminal.h"

#include "platform/options.h"

const FrontendOps* StartTerminalFrontend(Options*, std::string* why) {
    *why = "the terminal front-end is not built yet";
    return nullptr;
}
