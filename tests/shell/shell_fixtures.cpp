#include "tests/shell/shell_fixtures.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "layer/console_font.h"
#include "layer/sound_config.h"

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "dorvanto-shell-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (!mkdtemp(buffer.data())) abort();
    path = buffer.data();
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::vector<uint8_t> readBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& fileName, const std::vector<uint8_t>& bytes) {
    std::ofstream out(fileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::string& fileName, const std::string& text) {
    writeBytes(fileName, std::vector<uint8_t>(text.begin(), text.end()));
}

namespace {
void put16(std::vector<uint8_t>& out, size_t at, int value) {
    out[at] = static_cast<uint8_t>(value & 0xff);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xff);
}
}  // namespace

void writePcx(const std::string& fileName, const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& palette) {
    std::vector<uint8_t> out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    put16(out, 8, 319);
    put16(out, 10, 199);
    put16(out, 12, 72);
    put16(out, 14, 72);
    out[0x41] = 1;
    put16(out, 0x42, 320);
    put16(out, 0x44, 1);
    for (int y = 0; y < 200; ++y) {
        const uint8_t* line = pixels.data() + y * 320;
        for (int x = 0; x < 320;) {
            const uint8_t v = line[x];
            int n = 1;
            while (x + n < 320 && line[x + n] == v && n < 63) ++n;
            if (n > 1 || v >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | n));
            out.push_back(v);
            x += n;
        }
    }
    out.push_back(0x0C);
    for (int i = 0; i < 768; ++i) {
        const uint8_t v = palette[i];
        out.push_back(static_cast<uint8_t>((v << 2) | (v >> 4)));
    }
    writeBytes(fileName, out);
}

std::vector<uint8_t> standardPalette() {
    static const uint8_t standard[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                            {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                            {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                            {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) palette[i * 3 + c] = i < 16 ? standard[i][c] : static_cast<uint8_t>(i / 4);
    return palette;
}

void writePlainPcx(const std::string& fileName, uint8_t colour) {
    writePcx(fileName, std::vector<uint8_t>(64000, colour), standardPalette());
}

void writeS3m(const std::string& fileName) {
    std::vector<uint8_t> out(0x130 + 4096, 0);
    const char title[] = "shell test";
    for (size_t i = 0; i < sizeof title - 1; ++i) out[i] = static_cast<uint8_t>(title[i]);
    out[0x1C] = 0x1A;
    out[0x1D] = 16;
    put16(out, 0x20, 2);
    put16(out, 0x22, 1);
    put16(out, 0x24, 1);
    put16(out, 0x28, 0x1320);
    put16(out, 0x2A, 2);
    out[0x2C] = 'S';
    out[0x2D] = 'C';
    out[0x2E] = 'R';
    out[0x2F] = 'M';
    out[0x30] = 64;
    out[0x31] = 6;
    out[0x32] = 125;
    out[0x33] = 0xB0;
    out[0x35] = 0xFC;
    const uint8_t channels[4] = {0, 8, 1, 9};
    for (int i = 0; i < 32; ++i) out[0x40 + i] = i < 4 ? channels[i] : 0xFF;
    out[0x60] = 0;
    out[0x61] = 0xFF;
    put16(out, 0x62, 0x09);
    put16(out, 0x64, 0x0E);
    const uint8_t pans[4] = {0x23, 0x2C, 0x23, 0x2C};
    for (int i = 0; i < 32; ++i) out[0x66 + i] = i < 4 ? pans[i] : 0x08;
    // The one instrument, a sampled triangle wave.
    out[0x90] = 1;
    const char sampleName[] = "sine.raw";
    for (size_t i = 0; i < sizeof sampleName - 1; ++i) out[0x91 + i] = static_cast<uint8_t>(sampleName[i]);
    out[0x9D] = 0x00;
    put16(out, 0x9E, 0x13);
    put16(out, 0xA0, 4096);
    put16(out, 0xA8, 4096);
    out[0xAC] = 64;
    out[0xAF] = 1;
    put16(out, 0xB0, 8363);
    out[0xDC] = 'S';
    out[0xDD] = 'C';
    out[0xDE] = 'R';
    out[0xDF] = 'S';
    const uint8_t pattern[] = {0x49, 0x00, 0x60, 0x40, 0x01, 0x40, 0x81, 0x01, 0x06, 0x00};
    for (size_t i = 0; i < sizeof pattern; ++i) out[0xE0 + i] = pattern[i];
    for (int i = 0; i < 4096; ++i) {
        const int phase = i % 64;
        out[0x130 + i] = static_cast<uint8_t>(phase < 32 ? 64 + phase * 4 : 64 + (63 - phase) * 4);
    }
    writeBytes(fileName, out);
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

void writeShellData(const TempFolder& folder) {
    writeSilentSoundConfig(folder.file("midas.cfg"));
    for (const char* picture : {"paajuttu.pcx", "hiscore.pcx", "gamestat.pcx", "lopetus.pcx", "joukkio.pcx"})
        writePlainPcx(folder.file(picture));
    for (const char* music : {"tilaa.s3m", "naks.s3m", "hirvar.s3m", "tanssiva.s3m", "dorvanto.s3m", "kuivoo.s3m"})
        writeS3m(folder.file(music));
}

void drawConsoleText(std::vector<uint8_t>& screen, int column, int row, int colour, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const int left = 8 * (column - 1 + static_cast<int>(i)), top = 8 * (row - 1);
        const uint8_t c = static_cast<uint8_t>(text[i]);
        for (int r = 0; r < 8; ++r)
            for (int k = 0; k < 8; ++k)
                screen[(top + r) * 320 + left + k] = (ConsoleFont[c][r] & (0x80 >> k)) ? static_cast<uint8_t>(colour) : 0;
    }
}

std::vector<uint8_t> pngPalette(const std::string& fileName) {
    const std::vector<uint8_t> bytes = readBytes(fileName);
    // After the 8-byte signature, chunks of a big-endian length, a type, the data and a check sum.
    for (size_t at = 8; at + 8 <= bytes.size();) {
        const size_t length = (size_t{bytes[at]} << 24) | (size_t{bytes[at + 1]} << 16) | (size_t{bytes[at + 2]} << 8) |
                              bytes[at + 3];
        const std::string type(bytes.begin() + static_cast<long>(at) + 4, bytes.begin() + static_cast<long>(at) + 8);
        if (at + 12 + length > bytes.size()) break;
        if (type == "PLTE")
            return {bytes.begin() + static_cast<long>(at) + 8, bytes.begin() + static_cast<long>(at + 8 + length)};
        at += 12 + length;
    }
    return {};
}

namespace {
RunResult run(const TempFolder& folder, const std::string& program, const std::string& keys,
              const std::string& options) {
    writeText(folder.file("keys.txt"), keys);
    // The player's own controls file never changes what a test's keys do.
    const std::string command = "cd '" + folder.path + "' && XDG_CONFIG_HOME='" + folder.path + "/config' " + program +
                                " --headless --keys keys.txt " + options + " >run.out 2>run.err";
    const int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const std::vector<uint8_t> out = readBytes(folder.file("run.out"));
    const std::vector<uint8_t> err = readBytes(folder.file("run.err"));
    result.out.assign(out.begin(), out.end());
    result.err.assign(err.begin(), err.end());
    return result;
}
}  // namespace

RunResult runGame(const TempFolder& folder, const std::string& keys, const std::string& options) {
    return run(folder, "'" DORVANTO_PROGRAM "'", keys, options);
}

RunResult runGameWith(const TempFolder& folder, const std::string& environment, const std::string& keys,
                      const std::string& options) {
    return run(folder, "env " + environment + " '" DORVANTO_PROGRAM "'", keys, options);
}

int startGame(const TempFolder& folder, const std::string& keys, const std::string& options) {
    writeText(folder.file("keys.txt"), keys);
    // exec, so that the process id is the game's own and a signal reaches it directly.
    const std::string command = "cd '" + folder.path + "' && XDG_CONFIG_HOME='" + folder.path + "/config' exec '" DORVANTO_PROGRAM
                                "' --headless --keys keys.txt " + options + " >run.out 2>run.err";
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

int startProbe(const TempFolder& folder, const std::string& environment, const std::string& keys,
               const std::string& options) {
    writeText(folder.file("keys.txt"), keys);
    const std::string command = "cd '" + folder.path + "' && exec env " + environment + " '" SHELL_PROBE
                                "' --headless --keys keys.txt " + options + " >run.out 2>run.err";
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

bool waitForFile(const std::string& fileName) {
    for (int look = 0; look < 6000; ++look) {
        if (fs::exists(fileName)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int signalAndWait(int pid, int signalNumber) {
    kill(pid, signalNumber);
    int raw = 0;
    if (waitpid(pid, &raw, 0) != pid) return -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

RunResult runProbe(const TempFolder& folder, const std::string& environment, const std::string& keys,
                   const std::string& options) {
    return run(folder, environment + " '" SHELL_PROBE "'", keys, options);
}
