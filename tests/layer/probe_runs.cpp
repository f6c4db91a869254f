/*
 * Both helpers pass LAYER_PROBE and the caller's arguments to runProgram; one adds environment
 * entries, the other asks for a terminal and splits the result into status and text.
 */
#include "tests/layer/probe_runs.h"

ProgramRun runProbe(const std::string& folder, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment) {
    return runProgram(LAYER_PROBE, arguments, {.folder = folder, .environment = environment});
}

std::string runProbeOnTerminal(const std::string& folder, const std::vector<std::string>& arguments, int& status) {
    const ProgramRun run = runProgram(LAYER_PROBE, arguments, {.folder = folder, .terminal = true});
    status = run.status;
    return run.out;
}
