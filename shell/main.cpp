// Dorvanto: start-up, then the main flow until the player quits from the title.
#include "layer/backends/backends.h"
#include "layer/platform.h"
#include "shell/main_flow.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    platformStart(argc, argv, {.window = &WindowBackend, .modules = &OpenmptModules});
    startUp();
    runMainFlow();
}
