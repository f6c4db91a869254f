// Whole files in and out, for fixtures and for what a program under test wrote.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Empty when the file cannot be read.
std::vector<uint8_t> readBytes(const std::string& path);
std::string readText(const std::string& path);
// Ends the program when the file cannot be written: a fixture that is not there proves nothing.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void writeText(const std::string& path, const std::string& text);
