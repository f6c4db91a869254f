// "midas.cfg": the seven 16-bit settings, their ranges, and the texts for a bad file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "layer/sound_config.h"
#include "tests/support/files.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

namespace {

// Gives the file image of a configuration, which the tests below then damage, resize or compare
// with what the tool wrote.
std::vector<uint8_t> bytesOf(const SoundConfig& c) {
    std::vector<uint8_t> b(SoundConfigBytes);
    encodeSoundConfig(c, b.data());
    return b;
}

// Turns a check result into its message under the fixed name midas.cfg, so the expected texts can
// be written out whole.
std::string describe(const SoundConfigCheck& check) {
    char text[256];
    describeSoundConfigProblem(check, "midas.cfg", text, sizeof text);
    return text;
}

TEST(SoundConfig, LayoutIsSevenLittleEndianWordsInOrder) {
    SoundConfig c{1, 22050, 0, 1, 40, 3, 1024};
    // The low byte comes first: 22050 is 0x5622 and becomes 0x22, 0x56, while 1024 is 0x0400 and
    // becomes 0x00, 0x04.
    const std::vector<uint8_t> expected = {1, 0, 0x22, 0x56, 0, 0, 1, 0, 40, 0, 3, 0, 0x00, 0x04};
    EXPECT_EQ(bytesOf(c), expected);
    // Starting from zeros, the nonzero settings checked below can come only from the parsed bytes.
    SoundConfig back{};
    auto b = bytesOf(c);
    ASSERT_EQ(parseSoundConfig(b.data(), b.size(), back).problem, SoundConfigProblem::None);
    EXPECT_EQ(back.device, 1);
    EXPECT_EQ(back.mixRate, 22050);
    EXPECT_EQ(back.stereo, 0);
    EXPECT_EQ(back.sixteenBit, 1);
    EXPECT_EQ(back.masterVolume, 40);
    EXPECT_EQ(back.interpolation, 3);
    EXPECT_EQ(back.bufferFrames, 1024);
}

TEST(SoundConfig, DefaultsAreAutodetectAt44100AndValid) {
    SoundConfig d = soundConfigDefaults();
    EXPECT_EQ(d.device, SoundDeviceAutodetect);
    EXPECT_EQ(d.mixRate, 44100);
    EXPECT_GE(d.bufferFrames, 256);
    EXPECT_LE(d.bufferFrames, 1024);
    EXPECT_EQ(validateSoundConfig(d).problem, SoundConfigProblem::None);
}

struct BadValue {
    int word;  // which setting
    uint16_t value;
    const char* text;
};

TEST(SoundConfig, EachSettingOutsideItsRangeIsNamedInTheText) {
    // Most values lie one step outside a range end. 65535 also shows that words are read as
    // unsigned, since as a signed 16-bit number it would be reported as -1.
    const BadValue cases[] = {
        {0, 2, "midas.cfg: output device 2 is out of range (0..1)"},
        {1, 7999, "midas.cfg: mixing rate 7999 is out of range (8000..48000)"},
        {1, 48001, "midas.cfg: mixing rate 48001 is out of range (8000..48000)"},
        {1, 65535, "midas.cfg: mixing rate 65535 is out of range (8000..48000)"},
        {2, 2, "midas.cfg: stereo switch 2 is out of range (0..1)"},
        {3, 16, "midas.cfg: 16-bit switch 16 is out of range (0..1)"},
        {4, 65, "midas.cfg: master volume 65 is out of range (0..64)"},
        {5, 4, "midas.cfg: interpolation 4 is out of range (0..3)"},
        {6, 255, "midas.cfg: buffer length 255 is out of range (256..1024)"},
        {6, 1025, "midas.cfg: buffer length 1025 is out of range (256..1024)"},
        {6, 0, "midas.cfg: buffer length 0 is out of range (256..1024)"},
    };
    for (const BadValue& c : cases) {
        auto b = bytesOf(soundConfigDefaults());
        // The bad value is patched into valid bytes, low byte first, so one setting is wrong at a
        // time. For word 1 and 48001, which is 0xBB81, byte 2 becomes 0x81 and byte 3 becomes
        // 0xBB.
        b[2 * c.word] = static_cast<uint8_t>(c.value & 0xFF);
        b[2 * c.word + 1] = static_cast<uint8_t>(c.value >> 8);
        SoundConfig out = soundConfigDefaults();
        out.masterVolume = 17;  // a marker: a bad file must leave the settings alone
        SoundConfigCheck check = parseSoundConfig(b.data(), b.size(), out);
        EXPECT_EQ(check.problem, SoundConfigProblem::OutOfRange) << c.text;
        EXPECT_EQ(describe(check), c.text);
        EXPECT_EQ(out.masterVolume, 17) << c.text;
    }
}

TEST(SoundConfig, EveryRangeEndIsAccepted) {
    // The ends come from the same table that names each setting and its field, so a new entry is
    // covered without a change here. The literal limits are pinned by the texts in the test above.
    for (const SoundConfigSetting& s : soundConfigSettings)
        for (uint16_t v : {s.lowest, s.highest}) {
            SoundConfig c = soundConfigDefaults();
            // The field is a pointer to member, which lets one loop set and read back whichever
            // setting the entry describes.
            c.*s.field = v;
            auto b = bytesOf(c);
            SoundConfig out{};
            EXPECT_EQ(parseSoundConfig(b.data(), b.size(), out).problem, SoundConfigProblem::None) << s.name << v;
            EXPECT_EQ(out.*s.field, v);
        }
}

TEST(SoundConfig, WrongSizeIsReportedWithTheSize) {
    auto b = bytesOf(soundConfigDefaults());
    // The first 14 bytes stay a valid file, so the size alone can cause the refusal, and the extra
    // zeros keep the longest size tried, 28, inside the buffer.
    b.resize(64, 0);
    // 13 and 15 sit on either side of the right size, and 28 is exactly two files' worth, which
    // must not pass as a multiple.
    for (size_t size : {size_t{0}, size_t{1}, size_t{13}, size_t{15}, size_t{28}}) {
        SoundConfig out{};
        SoundConfigCheck check = parseSoundConfig(b.data(), size, out);
        EXPECT_EQ(check.problem, SoundConfigProblem::WrongSize);
        EXPECT_EQ(describe(check), "midas.cfg is " + std::to_string(size) + " bytes long, it must be 14");
    }
}

TEST(SoundConfig, ToolWritesTheSameBytesTheGameReads) {
    TempFolder folder;
    const std::string path = folder.file("midas.cfg");
    const ProgramRun run = runProgram(MIDASCFG_TOOL, {path, "rate=22050", "stereo=0", "buffer=1024"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Settings not given to the tool must come out at the defaults, so the expected file starts
    // from them and changes the same three.
    SoundConfig expected = soundConfigDefaults();
    expected.mixRate = 22050;
    expected.stereo = 0;
    expected.bufferFrames = 1024;
    EXPECT_EQ(readBytes(path), bytesOf(expected));
}

TEST(SoundConfig, ToolRefusesWhatTheGameWouldRefuse) {
    // The first three are numbers outside their ranges, such as 100 for a buffer of at least 256.
    // The rest cannot be read as a setting: a value that is no number, an unknown name, and a name
    // without a value.
    for (const char* setting : {"rate=48001", "volume=65", "buffer=100", "device=x", "colour=1", "rate"}) {
        // A new folder for each setting means that a file found at the end was written by this
        // run.
        TempFolder folder;
        const std::string path = folder.file("midas.cfg");
        const ProgramRun run = runProgram(MIDASCFG_TOOL, {path, setting});
        EXPECT_NE(run.status, 0) << setting;
        EXPECT_NE(run.status, -1) << setting << ": " << run.err;
        // A refusal must come before anything is written, leaving not even a partial file.
        EXPECT_FALSE(std::filesystem::exists(path)) << setting;
    }
}

}  // namespace
