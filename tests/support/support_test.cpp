// The shared helpers keep their word: a run that hangs ends at its limit, what a program writes and
// how it ends come back, the environment and folder are as asked, and a temporary folder goes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include "tests/support/files.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

TEST(ProgramRunner, AHungProgramIsKilledAtTheTimeLimit) {
    const ProgramRun run = runProgram("/bin/sleep", {"1000"}, {.timeLimitSeconds = 1});
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.signal, SIGKILL);
    EXPECT_NE(run.err.find("time limit"), std::string::npos) << run.err;
}

TEST(ProgramRunner, StatusOutputAndEnvironmentComeBack) {
    const TempFolder folder;
    const ProgramRun env = runProgram(
        "/usr/bin/env", {}, {.folder = folder.path, .environment = {"DORVANTO_A=1 2", "HOME", "DORVANTO_A=3"}});
    EXPECT_EQ(env.status, 0);
    EXPECT_FALSE(env.timedOut);
    EXPECT_NE(env.out.find("\nDORVANTO_A=3\n"), std::string::npos) << env.out;
    EXPECT_EQ(env.out.find("DORVANTO_A=1 2"), std::string::npos) << env.out;
    EXPECT_EQ(env.out.find("\nHOME="), std::string::npos) << env.out;

    const ProgramRun here = runProgram("/bin/pwd", {"-P"}, {.folder = folder.path});
    EXPECT_EQ(here.out, std::filesystem::canonical(folder.path).string() + "\n");

    // Arguments go through as they are: no shell splits or expands them.
    const ProgramRun listed = runProgram("/bin/ls", {"-d", "no such * file"}, {.folder = folder.path});
    EXPECT_EQ(listed.status, 2);
    EXPECT_NE(listed.err.find("no such * file"), std::string::npos) << listed.err;

    const ProgramRun missing = runProgram(folder.file("not-there"), {});
    EXPECT_EQ(missing.status, 127);
}

TEST(ProgramRunner, AStartedProgramIsStoppedBySignal) {
    StartedProgram started;
    startProgram(started, "/bin/sleep", {"1000"});
    const ProgramRun run = signalAndWait(started, SIGTERM);
    EXPECT_EQ(run.signal, SIGTERM);
    EXPECT_FALSE(run.timedOut);
    // A file that never comes: the wait ends with the program, not at the limit.
    StartedProgram quick;
    startProgram(quick, "/bin/true", {});
    EXPECT_FALSE(waitForFile(quick, "/nonexistent/file"));
    EXPECT_EQ(signalAndWait(quick, 0).status, 0);
}

TEST(TempFolder, IsFreshAndGoesWithEverythingInIt) {
    std::string path;
    {
        const TempFolder a, b;
        EXPECT_NE(a.path, b.path);
        EXPECT_TRUE(std::filesystem::is_empty(a.path));
        std::filesystem::create_directories(a.file("deep/er"));
        writeText(a.file("deep/er/file"), "x");
        // A folder left without permissions still goes.
        chmod(a.file("deep").c_str(), 0);
        path = a.path;
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PcxWriter, WritesWholePicturesThatDecodeToTheirPixels) {
    std::vector<uint8_t> pixels(70 * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i < 70 ? 0xC5 : i * 3);
    const std::vector<uint8_t> data = pcxEncode(pixels, 70, 3);
    // Decoded row by row, no run passes a row's end.
    std::vector<uint8_t> decoded;
    for (size_t at = 0; at < data.size();) {
        int count = 1;
        if ((data[at] & 0xC0) == 0xC0) count = data[at++] & 0x3F;
        EXPECT_LE(decoded.size() % 70 + count, 70u);
        decoded.insert(decoded.end(), count, data[at++]);
    }
    EXPECT_EQ(decoded, pixels);
    const std::vector<uint8_t> file = pcxFile(0, 0, 69, 2, data, std::vector<uint8_t>(768, 9));
    EXPECT_EQ(file.size(), 128 + data.size() + 769);
    EXPECT_EQ(file[128 + data.size()], 0x0C);
    EXPECT_EQ(paletteFromRegisters({0, 1, 63}), (std::vector<uint8_t>{0, 4, 255}));
}
