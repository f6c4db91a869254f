// Helpers of the layer tests: running the probe program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/png_reader.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

// Runs layer_probe with the scenario and platform arguments in the folder, with extra environment.
ProgramRun runProbe(const std::string& folder, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {});

// The same with stdout and stderr on a pseudo-terminal: everything the program wrote to it.
std::string runProbeOnTerminal(const std::string& folder, const std::vector<std::string>& arguments, int& status);
