/*
 * Builds the pictures, music and settings the shell tests run on, and launches the game or the
 * probe with them. A test first fills a temporary folder, usually with writeShellData and then
 * files of its own, and after that calls a run or start function. Those functions share two
 * helpers that write the key script into the folder and put together the arguments and
 * environment, so game and probe runs are set up alike.
 */
#include "tests/shell/shell_fixtures.h"

#include "layer/console_font.h"
#include "layer/sound_config.h"

void writeScreenPcx(const std::string& fileName, const std::vector<uint8_t>& pixels) {
    writePcx(fileName, pixels, 320, 200, paletteFromRegisters(standardPalette()));
}

// Three register values per colour, each from 0 to 63. Colours from 16 up form a grey ramp with i
// / 4 in all three channels: 16 gives 4 and 255 gives 63.
std::vector<uint8_t> standardPalette() {
    static const uint8_t standard[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) palette[i * 3 + c] = i < 16 ? standard[i][c] : static_cast<uint8_t>(i / 4);
    return palette;
}

void writePlainPcx(const std::string& fileName, uint8_t colour) {
    writeScreenPcx(fileName, std::vector<uint8_t>(64000, colour));
}

void writeSilentSoundConfig(const std::string& fileName) {
    SoundConfig config = soundConfigDefaults();
    config.device = SoundDeviceSilence;
    uint8_t bytes[SoundConfigBytes];
    encodeSoundConfig(config, bytes);
    writeBytes(fileName, std::vector<uint8_t>(bytes, bytes + SoundConfigBytes));
}

void writeAudibleSoundConfig(const std::string& fileName) {
    SoundConfig config = soundConfigDefaults();
    config.device = SoundDeviceAutodetect;
    uint8_t bytes[SoundConfigBytes];
    encodeSoundConfig(config, bytes);
    writeBytes(fileName, std::vector<uint8_t>(bytes, bytes + SoundConfigBytes));
}

// A test that wants a different picture or settings file under one of these names must write it
// after this call.
void writeShellData(const TempFolder& folder) {
    writeSilentSoundConfig(folder.file("midas.cfg"));
    for (const char* picture : {"paajuttu.pcx", "hiscore.pcx", "gamestat.pcx", "lopetus.pcx", "joukkio.pcx"})
        writePlainPcx(folder.file(picture));
    for (const char* music : {"tilaa.s3m", "naks.s3m", "hirvar.s3m", "tanssiva.s3m", "dorvanto.s3m", "kuivoo.s3m"})
        writeBytes(folder.file(music), makeS3m(4));
}

// Columns and rows count from 1 in cells of 8 by 8 pixels: column 17, row 10 starts at pixel
// 128,72. Clear font bits are written as 0, so each cell covers what was beneath it. Nothing is
// clipped, so the text must fit within 40 columns and 25 rows of a 64000-byte screen.
void drawConsoleText(std::vector<uint8_t>& screen, int column, int row, int colour, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const int left = 8 * (column - 1 + static_cast<int>(i)), top = 8 * (row - 1);
        // char may be signed, and a code above 127 would then index the font with a negative
        // number.
        const uint8_t c = static_cast<uint8_t>(text[i]);
        for (int r = 0; r < 8; ++r)
            for (int k = 0; k < 8; ++k)
                screen[(top + r) * 320 + left + k] =
                    (ConsoleFont[c][r] & (0x80 >> k)) ? static_cast<uint8_t>(colour) : 0;
    }
}

namespace {

// Also writes keys.txt, replacing the script of an earlier run in the same folder. The name is
// passed without a path, so it counts on the program running in that folder.
Words arguments(const TempFolder& folder, const std::string& keys, const Words& options) {
    writeText(folder.file("keys.txt"), keys);
    Words all = {"--headless", "--keys", "keys.txt"};
    all.insert(all.end(), options.begin(), options.end());
    return all;
}

// Points the settings folder into the temporary one, away from the settings of whoever runs the
// tests. The caller's own entries come after it.
RunOptions in(const TempFolder& folder, const Words& environment) {
    RunOptions options{.folder = folder.path, .environment = {"XDG_CONFIG_HOME=" + folder.file("config")}};
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    return options;
}

}  // namespace

RunResult runGame(const TempFolder& folder, const std::string& keys, const Words& options, const Words& environment) {
    return runProgram(DORVANTO_PROGRAM, arguments(folder, keys, options), in(folder, environment));
}

void startGame(StartedProgram& game, const TempFolder& folder, const std::string& keys, const Words& options) {
    startProgram(game, DORVANTO_PROGRAM, arguments(folder, keys, options), in(folder, {}));
}

RunResult runProbe(const TempFolder& folder, const Words& environment, const std::string& keys, const Words& options) {
    return runProgram(SHELL_PROBE, arguments(folder, keys, options), in(folder, environment));
}

void startProbe(StartedProgram& probe, const TempFolder& folder, const Words& environment, const std::string& keys,
                const Words& options) {
    startProgram(probe, SHELL_PROBE, arguments(folder, keys, options), in(folder, environment));
}
