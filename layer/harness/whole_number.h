// Whole numbers in the command line and the key scripts, read the one strict way.
#pragma once
#include <cstdint>
#include <string>

// A whole decimal number within 0..limit: digits only (no sign, no spaces, no trailing junk), at most 20.
bool parseWholeNumber(const std::string& text, uint64_t limit, uint64_t& value);
