#include "platform/window/window.h"

#include "platform/options.h"

const FrontendOps* StartWindowFrontend(Options*, std::string* why) {
    *why = "the window front-end is not built yet";
    return nullptr;
}
