// Small data files for the shell's tests, written by the tests themselves, and a way to run the game.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A fresh, empty folder under the system's temporary folder; removed with everything in it.
struct TempFolder {
    std::string path;
    TempFolder();
    ~TempFolder();
    std::string file(const std::string& name) const { return path + "/" + name; }
};

std::vector<uint8_t> readBytes(const std::string& fileName);
void writeBytes(const std::string& fileName, const std::vector<uint8_t>& bytes);
void writeText(const std::string& fileName, const std::string& text);

// A 320x200 PCX picture: pixels row by row (64000 bytes) and 256 palette entries of 6-bit components.
void writePcx(const std::string& fileName, const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& palette);
// A palette whose colours 1..15 are the usual sixteen and the rest a grey ramp.
std::vector<uint8_t> standardPalette();
// A plain picture of one colour with a grey-ramp palette whose colours 1..15 are the usual sixteen.
void writePlainPcx(const std::string& fileName, uint8_t colour = 0);
// The smallest four-channel S3M module that the sound kit accepts.
void writeS3m(const std::string& fileName);
// "midas.cfg" with the sound kit's defaults and no sound device.
void writeSilentSoundConfig(const std::string& fileName);
// "midas.cfg" with the defaults and the sound device found at start (headless: the --audio-out file).
void writeAudibleSoundConfig(const std::string& fileName);
// Every file the title and the screens around it need: config, pictures and music.
void writeShellData(const TempFolder& folder);

// Text as the graphics console draws it into a 320x200 screen: each character's 8x8 glyph in the colour, the rest
// of its cell black. Column and row count from 1.
void drawConsoleText(std::vector<uint8_t>& screen, int column, int row, int colour, const std::string& text);

// The palette (3 bytes an entry) of a PNG screenshot, that is the colour registers when it was taken; empty when
// the file has none.
std::vector<uint8_t> pngPalette(const std::string& fileName);

struct RunResult {
    int status = -1;
    std::string out, err;
};
// Runs the game in the folder with --headless and the given extra options; keys is a key script (may be empty).
RunResult runGame(const TempFolder& folder, const std::string& keys, const std::string& options = "");
// The same with "NAME=value ..." set in the game's environment.
RunResult runGameWith(const TempFolder& folder, const std::string& environment, const std::string& keys,
                      const std::string& options = "");
// Starts the game as above without waiting for it; returns its process id.
int startGame(const TempFolder& folder, const std::string& keys, const std::string& options);
// Waits until the file exists (false after a minute of real time, a guard against a hung run only).
bool waitForFile(const std::string& fileName);
// Sends the signal to a started game and waits for it; its exit status, or -1 when it did not exit.
int signalAndWait(int pid, int signalNumber);
// Starts the test probe as startGame starts the game, its scenario settings given as "NAME=value ...".
int startProbe(const TempFolder& folder, const std::string& environment, const std::string& keys,
               const std::string& options);
// The same for the test probe, with its scenario settings given as "NAME=value ..." before the command.
RunResult runProbe(const TempFolder& folder, const std::string& environment, const std::string& keys,
                   const std::string& options = "");
