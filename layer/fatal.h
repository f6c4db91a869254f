// The fatal exit: text mode, keyboard given back, "Error: <message>" on the error stream, sound closed, status 1.
#pragma once

[[noreturn]] void fatalError(const char* message);
