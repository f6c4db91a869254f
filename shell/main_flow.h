// The main flow between the title, the games and their end screens.
#pragma once

// From the title until Quit; does not return.
[[noreturn]] void runMainFlow();
