// Small data files for the shell's tests, written by the tests themselves, and a way to run the game.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/module_writer.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/png_reader.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

// A 320x200 PCX picture: pixels row by row (64000 bytes) and the standard palette below.
void writeScreenPcx(const std::string& fileName, const std::vector<uint8_t>& pixels);
// A palette of 6-bit registers whose colours 1..15 are the usual sixteen and the rest a grey ramp.
std::vector<uint8_t> standardPalette();
// A plain picture of one colour with a grey-ramp palette whose colours 1..15 are the usual sixteen.
void writePlainPcx(const std::string& fileName, uint8_t colour = 0);
// "midas.cfg" with the sound kit's defaults and no sound device.
void writeSilentSoundConfig(const std::string& fileName);
// "midas.cfg" with the defaults and the sound device found at start (headless: the --audio-out file).
void writeAudibleSoundConfig(const std::string& fileName);
// Every file the title and the screens around it need: config, pictures and music.
void writeShellData(const TempFolder& folder);

// Text as the graphics console draws it into a 320x200 screen: each character's 8x8 glyph in the colour, the rest
// of its cell black. Column and row count from 1.
void drawConsoleText(std::vector<uint8_t>& screen, int column, int row, int colour, const std::string& text);

using Words = std::vector<std::string>;
using RunResult = ProgramRun;
// Runs the game in the folder with --headless and the given extra options and environment ("NAME=value");
// keys is a key script (may be empty). The player's own controls file never changes what a test's keys do.
RunResult runGame(const TempFolder& folder, const std::string& keys, const Words& options = {},
                  const Words& environment = {});
// Starts the game as above without waiting for it.
void startGame(StartedProgram& game, const TempFolder& folder, const std::string& keys, const Words& options);
// The same for the test probe, its scenario settings given in the environment ("PROBE_SCENARIO=...").
RunResult runProbe(const TempFolder& folder, const Words& environment, const std::string& keys,
                   const Words& options = {});
void startProbe(StartedProgram& probe, const TempFolder& folder, const Words& environment, const std::string& keys,
                const Words& options);
