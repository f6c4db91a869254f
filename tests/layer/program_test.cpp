// Whole runs of the probe program: command line, shutdown path, console streams, key scripts,
// screenshots, determinism and the headless WAV.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "layer/harness/png_shot.h"
#include "tests/layer/probe_runs.h"

namespace {

// Status 2 stands for a command line that cannot be used. The tests below keep it apart from 3, a
// run ended by --until, and from 1, a run that failed on its way.
TEST(LayerProgram, BadCommandLinesEndWithStatusTwoAndOneLine) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    // In order: an unknown option, a cost that is not a number, an option without its value, a
    // shot without a file name, a negative time and a key script that does not exist.
    const std::vector<std::vector<std::string>> bad = {
        {"text", "--bogus"},
        {"text", "--headless", "--frame-cost", "fast"},
        {"text", "--headless", "--seed"},
        {"text", "--headless", "--shot", "100"},
        {"text", "--headless", "--until", "-3"},
        {"text", "--headless", "--keys", "no-such-script.txt"},
    };
    for (const auto& args : bad) {
        const ProgramRun run = runProbe(folder, args);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_EQ(run.out, "") << args.back();  // nothing started
        // Guards the next check: on an empty string find gives npos and size() - 1 wraps round to
        // the same value, so the comparison would pass without any message.
        ASSERT_FALSE(run.err.empty());
        // The first line break must be the last character, which means exactly one complete line.
        // A message without a line break fails as well.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

TEST(LayerProgram, BadKeyScriptLineIsNamed) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    // The third line is the bad one. The # line before it is accepted but still counts, so the
    // message must say 3 and not 2.
    writeText(folder + "/keys.txt", "100 tap a\n# fine\n200 hold a\n");
    const ProgramRun run = runProbe(folder, {"text", "--headless", "--keys", "keys.txt"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("keys.txt:3:"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(LayerProgram, TraceFileIsOpenedAtStartAndFlushedOnTheWayOut) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    // The probe works inside the scratch folder, so the relative trace name ends up there. The run
    // is ended by its time limit, and both records must still reach the file.
    ProgramRun run = runProbe(folder, {"trace", "--headless", "--trace", "run.jsonl", "--until", "500"});
    EXPECT_EQ(run.status, 3) << run.err;
    const std::vector<uint8_t> trace = readBytes(folder + "/run.jsonl");
    EXPECT_EQ(std::string(trace.begin(), trace.end()), "{\"frame\":1}\n{\"frame\":2}\n");
    // Without the option there is no stream; a file that cannot be made is a bad value.
    run = runProbe(folder, {"trace", "--headless", "--until", "500"});
    // Apart from the missing option this is the same run as above, so the different status shows
    // that the scenario noticed the absent stream.
    EXPECT_EQ(run.status, 67);
    run = runProbe(folder, {"trace", "--headless", "--trace", "no-such-folder/run.jsonl"});
    EXPECT_EQ(run.status, 2);
}

TEST(LayerProgram, HelpAndVersion) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    ProgramRun run = runProbe(folder, {"text", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--headless"), std::string::npos);
    run = runProbe(folder, {"text", "--version"});
    EXPECT_EQ(run.status, 0);
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // test that leaves the version itself open.
    EXPECT_EQ(run.out.rfind("Dorvanto ", 0), 0u) << run.out;
}

TEST(LayerProgram, StartUpTextComesOutByteForByte) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    const ProgramRun run = runProbe(folder, {"text", "--headless"});
    EXPECT_EQ(run.status, 0);
    // The carriage return has to survive as well as the line feed, so the whole output is compared
    // and not just the words.
    EXPECT_EQ(run.out, "Run TONEPREP.EXE\r\n");
    EXPECT_EQ(run.err, "");
}

TEST(LayerProgram, ColoursBecomeAnsiOnlyWhenTheyChange) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    const ProgramRun run = runProbe(folder, {"colours", "--headless"});
    EXPECT_EQ(run.status, 0);
    // A is bright yellow on black (93;40), and the reset comes before B because the colours change
    // there. No further sequence follows, since the next line keeps them. The last four bytes
    // before the line end are ä and ö in UTF-8.
    EXPECT_EQ(run.out, "\x1b[93;40mA\x1b[0mB\r\n\xc3\xa4\xc3\xb6\r\n");
}

TEST(LayerProgram, ColoursLeftSetAreResetAtTheEndAlsoInAFile) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    // Into a file: the colour, the text and the reset (so showing the file later leaves the reader's
    // terminal as it was), but no cursor movement.
    const ProgramRun run = runProbe(folder, {"leftcolour", "--headless"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "\x1b[91;44mx\x1b[0m");
    // On a terminal: the cursor goes where asked and the colours are reset at the end.
    int status = -1;
    const std::string shown = runProbeOnTerminal(folder, {"leftcolour", "--headless"}, status);
    EXPECT_EQ(status, 0);
    // Cursor positions in this sequence count from 1 and give the row first, so 3;5 is row 3,
    // column 5. The rest equals the file output above.
    EXPECT_EQ(shown, "\x1b[3;5H\x1b[91;44mx\x1b[0m");
}

TEST(LayerProgram, TextModeStartsOnAClearedTerminal) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    // Into a file: only the text.
    const ProgramRun run = runProbe(folder, {"textmode", "--headless"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Bye");
    // On a terminal the mode switch blanks it and puts the cursor at the top left first.
    int status = -1;
    const std::string shown = runProbeOnTerminal(folder, {"textmode", "--headless"}, status);
    EXPECT_EQ(status, 0);
    // Both sequences are needed: 2J clears the screen but does not move the cursor, and H then
    // takes it to the top left.
    EXPECT_EQ(shown, "\x1b[2J\x1b[HBye");
}

TEST(LayerProgram, ExitHooksRunNewestFirstAndOnceEvenWhenOneExits) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    const ProgramRun run = runProbe(folder, {"hooks", "--headless"});
    EXPECT_EQ(run.status, 7);
    // Comparing the whole output catches a hook that is skipped, run twice or run in the wrong
    // order. Status 7 must survive the nested exit too.
    EXPECT_EQ(run.out, "second hook\nfirst hook\n");
}

TEST(LayerProgram, FatalErrorPrintsOneLineRunsTheHooksAndEndsWithOne) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    const ProgramRun run = runProbe(folder, {"fatal", "--headless"});
    EXPECT_EQ(run.status, 1);
    // Message and hook both write to stderr, so the string also fixes their order: the error line
    // comes out before the hooks run.
    EXPECT_EQ(run.err, "Error: Unknown module format\nhook ran\n");
    EXPECT_EQ(run.out, "");
}

TEST(LayerProgram, MissingPictureEndsWithOneAndNoMessage) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    const ProgramRun run = runProbe(folder, {"missing", "--headless"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "hook ran\n");  // only the exit hook speaks
    EXPECT_EQ(run.out, "");
}

TEST(LayerProgram, SignalEndsTheRunAtTheNextPumpPointThroughTheHooks) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    const ProgramRun run = runProbe(folder, {"signal", "--headless"});
    // 128 plus the signal number is the usual shell convention; 15 is SIGTERM, which makes 143.
    // The text on stdout shows that the code after the signal still ran, so the end came later and
    // not inside the signal handler.
    EXPECT_EQ(run.status, 128 + 15);
    EXPECT_EQ(run.out, "after the signal\n");
    EXPECT_EQ(run.err, "hook ran\n");
}

TEST(LayerProgram, WindowPlatformShowsAPictureAndEndsWhenClosed) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    // SDL's dummy drivers need neither a display nor a sound device, so the window platform can be
    // tested on a machine without them.
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    ProgramRun run = runProbe(folder, {"close"}, env);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "hook ran\n");
    // The window back end shoots the same picture as the headless one (real time: the fade of
    // 192 ms is long done at 1500 ms).
    std::vector<uint8_t> pixels(64000);
    // 320 is not a multiple of 251, so each row starts 69 values further on than the one above
    // (320 - 251). A shot with shifted or repeated rows therefore cannot match.
    for (int i = 0; i < 64000; i++) pixels[i] = static_cast<uint8_t>(i % 251);
    writeBytes(folder + "/test.pcx",
               pcxFile(0, 0, 319, 199, pcxEncode(pixels, 320, 200), std::vector<uint8_t>(768, 200)));
    std::vector<std::string> windowEnv = env;
    windowEnv.push_back("PROBE_PICTURE=test.pcx");
    // The limit lies after the shot; a run that ended before 1500 ms would leave the shot untaken.
    run = runProbe(folder, {"picture", "--square-pixels", "--shot", "1500:shot.png", "--until", "1600"}, windowEnv);
    EXPECT_EQ(run.status, 3) << run.err;
    const PngPicture shot = readIndexedPng(folder + "/shot.png");
    ASSERT_TRUE(shot.ok);
    EXPECT_EQ(shot.indices, pixels);
    // Loading divides palette bytes by four, so 200 becomes 50, and the shot holds that value
    // widened again and not the 200 of the file.
    EXPECT_EQ(shot.palette[0], widenColour(200 / 4));
}

TEST(LayerProgram, WindowKeyEventsReachTheConsoleAndTheHandler) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    const ProgramRun run = runProbe(folder, {"windowkeys"}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(run.status, 0) << run.err;
    // 97 is a, 132 is ä in code page 437, 27 is Esc. The pair 0 72 is one key, Up: keys without a
    // character arrive as a 0 followed by their scan code.
    EXPECT_EQ(run.out, "97 132 0 72 27 | 1 1 none\n");
}

TEST(LayerProgram, WindowHasItsSmallestSizeAndSwitchesFullScreenByF11AndAltEnter) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    // The empty string stands for a run without the option. It must not be passed on, because an
    // empty argument is still an argument.
    for (const char* pixels : {"", "--square-pixels"}) {
        std::vector<std::string> arguments = {"windowframe"};
        if (*pixels) arguments.push_back(pixels);
        const ProgramRun run = runProbe(folder, arguments, env);
        EXPECT_EQ(run.status, 0) << run.err;
        // Six states in turn mean five switches, each reversing the one before. The smallest size
        // is the same with and without square pixels.
        EXPECT_EQ(run.out, "min 320x240 window full window full window full | 0\n") << pixels;
    }
}

// The two runs differ only in the cost of a frame. By default the last value is 12 ms after the
// second (263 - 251); with cost 0 it stays at 251. The first two values do not depend on the
// option.
TEST(LayerProgram, VirtualClockOfWaitsPollsAndFrames) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    ProgramRun run = runProbe(folder, {"clock", "--headless"});
    EXPECT_EQ(run.out, "250 251 263\n");
    run = runProbe(folder, {"clock", "--headless", "--frame-cost", "0"});
    EXPECT_EQ(run.out, "250 251 251\n");
}

TEST(LayerProgram, UntilEndsTheRunWithThree) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    // Status 3 also shows that the scenario does not finish by itself within these 60000 ms.
    const ProgramRun run = runProbe(folder, {"random", "--headless", "--seed", "5", "--until", "60000"});
    EXPECT_EQ(run.status, 3);
}

TEST(LayerProgram, HeadlessRunWithoutAnEndStopsAfterAnHourOfItsClock) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    // Waits for a key that never comes.
    const ProgramRun run = runProbe(folder, {"keys", "--headless"});
    EXPECT_EQ(run.status, 3);
    // The message has to mention the option that sets a limit, so that whoever started the run
    // knows why it stopped.
    EXPECT_NE(run.err.find("--until"), std::string::npos) << run.err;
}

TEST(LayerProgram, ConsoleKeysFromTheScript) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    // A time with + counts from the line before: a is tapped at 10, shift goes down at 110, b is
    // tapped at 120 and shift comes up at 130. Shift is held around b, so B is expected.
    writeText(folder + "/keys.txt",
              "10 tap a\n+100 down lshift\n+10 tap b\n+10 up lshift\n+100 type ö1\n+200 tap up\n+100 tap kp8\n"
              "+100 tap enter\n+100 tap esc\n");
    const ProgramRun run = runProbe(folder, {"keys", "--headless", "--keys", "keys.txt", "--until", "5000"});
    // Status 0 and not 3: the scenario ended by itself before the limit of 5000 ms.
    EXPECT_EQ(run.status, 0) << run.err;
    // a, B, ö (148 in code page 437), the digit 1, Up, keypad 8, Enter and Esc. Up and keypad 8
    // give the same pair 0 72. The space before the line break is part of the output.
    EXPECT_EQ(run.out, "97 66 148 49 0 72 0 72 13 27 \n");
}

TEST(LayerProgram, HeldKeysWhileTheHandlerIsInstalled) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    // The times overlap on purpose: a stays down from 100 to 500 while the others come and go, so
    // its entry has to outlast theirs.
    writeText(folder + "/keys.txt",
              "100 down a\n200 down up\n300 down kp8\n400 up up\n410 up kp8\n500 up a\n"
              "600 tap kpenter\n700 down esc\n");
    const ProgramRun run = runProbe(folder, {"held", "--headless", "--keys", "keys.txt", "--until", "5000"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The grey Up and keypad 8 are one entry: pressing the second changes nothing, and the entry
    // goes at the first release.
    EXPECT_EQ(run.out, "0:\n100: 30\n200: 30 72\n400: 30\n500:\n600: 28\n650:\nconsole empty\n");
}

TEST(LayerProgram, RestoreKeyboardWaitsForTheRelease) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    // The release comes at 100 + 900 = 1000 ms, the very time at which the keyboard must be
    // reported as restored.
    writeText(folder + "/keys.txt", "100 down a\n+900 up a\n");
    const ProgramRun run = runProbe(folder, {"restore", "--headless", "--keys", "keys.txt", "--until", "5000"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "down at 100\nrestored at 1000\n");
}

TEST(LayerProgram, ShotOfAFadedInPictureMatchesThePicture) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    std::vector<uint8_t> pixels(64000);
    // Row 0 alone runs through all 256 colour numbers, and the XOR with the row number makes the
    // rows differ, so mixed-up rows or lost colours show in the comparison.
    for (int i = 0; i < 64000; i++) pixels[i] = static_cast<uint8_t>((i % 320) ^ (i / 320));
    std::vector<uint8_t> palette(768);
    // Red rises, green falls and blue jumps about, so swapped components or shifted entries do not
    // go unnoticed.
    for (int i = 0; i < 256; i++) {
        palette[i * 3] = static_cast<uint8_t>(i);
        palette[i * 3 + 1] = static_cast<uint8_t>(255 - i);
        palette[i * 3 + 2] = static_cast<uint8_t>((i * 37) & 0xFF);
    }
    writeBytes(folder + "/test.pcx", pcxFile(0, 0, 319, 199, pcxEncode(pixels, 320, 200), palette));
    // fadeIn(3) takes 64 x 3 ms from time 0: at 100 ms it is half way, at 192 ms complete.
    const ProgramRun run = runProbe(
        folder, {"picture", "--headless", "--shot", "100:half.png", "--shot", "192:full.png", "--until", "300"},
        {"PROBE_PICTURE=test.pcx"});
    EXPECT_EQ(run.status, 3) << run.err;
    const PngPicture full = readIndexedPng(folder + "/full.png");
    ASSERT_TRUE(full.ok);
    ASSERT_EQ(full.width, 320);
    ASSERT_EQ(full.height, 200);
    EXPECT_EQ(full.indices, pixels);
    ASSERT_EQ(full.palette.size(), 768u);
    // The two low bits of each palette byte are lost in loading, so the shot is compared with the
    // reduced value widened again: 255 becomes 63 first, and so do 254, 253 and 252.
    for (int i = 0; i < 768; i++) ASSERT_EQ(full.palette[i], widenColour(palette[i] / 4)) << "palette byte " << i;
    const PngPicture half = readIndexedPng(folder + "/half.png");
    ASSERT_TRUE(half.ok);
    // The fade changes colours and not pixels, so the colour numbers are already complete half way
    // through.
    EXPECT_EQ(half.indices, pixels);
    // The fade's step 34 has been made when its wait (99 to 102 ms) passes 100 ms: every component that is
    // still rising stands at 34.
    EXPECT_EQ(half.palette[255 * 3], widenColour(34));
    EXPECT_EQ(half.palette[1], widenColour(34));
    // The target of this component is 20 / 4 = 5. It was reached at step 5 and must stay there
    // while the others go on rising.
    EXPECT_EQ(half.palette[3 * 20], widenColour(20 / 4));
}

TEST(LayerProgram, FadesStepByStep) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    struct Step {
        // A step of these fades lasts 1 ms and a shot at n ms shows the state after n steps, so
        // the time is also the number of steps made. reg is the palette entry to look at.
        uint32_t atMs;
        int reg;
        uint8_t red, green, blue;
    };
    struct Case {
        const char* kind;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // Black to (63, 10, 0): red arrives after 63 steps, green after 10; (40,40,40) to (20,50,60)
        // only rises where it is below.
        {"in",
         {{1, 0, 1, 1, 0},
          {10, 0, 10, 10, 0},
          {62, 0, 62, 10, 0},
          {63, 0, 63, 10, 0},
          {64, 0, 63, 10, 0},
          {1, 1, 40, 41, 41},
          {64, 1, 40, 50, 60}}},
        // White to black in 63 steps; the 64th changes nothing but is still waited.
        {"out", {{1, 0, 62, 62, 62}, {62, 0, 1, 1, 1}, {63, 0, 0, 0, 0}}},
        // (30, 0, 0): the first step takes grey 10 and gives (29, 1, 1).
        {"grey", {{1, 0, 29, 1, 1}, {2, 0, 28, 2, 2}}},
    };
    for (const Case& c : cases) {
        // 200 ms leave room for the longest fade, 64 steps, and for the last shot. The scenario
        // goes on after its fade, so the limit ends it with status 3.
        std::vector<std::string> args = {"fade", "--headless", "--until", "200"};
        for (const Step& s : c.steps) {
            // The name is made of kind and time, for example 10:in10.png. Steps that share a time,
            // such as 1 and 64 of "in", ask twice for the same file and then look at different
            // entries in it.
            args.push_back("--shot");
            args.push_back(std::to_string(s.atMs) + ":" + c.kind + std::to_string(s.atMs) + ".png");
        }
        const ProgramRun run = runProbe(folder, args, {std::string("PROBE_FADE=") + c.kind});
        EXPECT_EQ(run.status, 3) << c.kind << run.err;
        for (const Step& s : c.steps) {
            const PngPicture shot = readIndexedPng(folder + "/" + c.kind + std::to_string(s.atMs) + ".png");
            ASSERT_TRUE(shot.ok) << c.kind << s.atMs;
            EXPECT_EQ(shot.palette[s.reg * 3], widenColour(s.red)) << c.kind << " at " << s.atMs;
            EXPECT_EQ(shot.palette[s.reg * 3 + 1], widenColour(s.green)) << c.kind << " at " << s.atMs;
            EXPECT_EQ(shot.palette[s.reg * 3 + 2], widenColour(s.blue)) << c.kind << " at " << s.atMs;
        }
        // fadeIn and fadeOut wait 64 times; (30,0,0) meets its grey after 16 steps.
        const char* ended = !strcmp(c.kind, "grey") ? "fade took 16\n" : "fade took 64\n";
        EXPECT_EQ(run.out, ended) << c.kind;
    }
}

TEST(LayerProgram, SameSeedAndKeysGiveIdenticalShots) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    writeText(folder + "/keys.txt", "300 tap a\n+500 type xyz\n");
    // Runs the scenario with the given seed and returns the bytes of its screenshot. Keys, shot
    // time and limit are fixed here, so the seed is the one input that can change the picture.
    auto shoot = [&](const std::string& seed, const std::string& name) {
        const ProgramRun run = runProbe(folder, {"random", "--headless", "--seed", seed, "--keys", "keys.txt", "--shot",
                                                 "2000:" + name, "--until", "2001"});
        EXPECT_EQ(run.status, 3) << run.err;
        return readBytes(folder + "/" + name);
    };
    const auto first = shoot("42", "one.png");
    const auto second = shoot("42", "two.png");
    // The third run shows that the seed matters at all. Without it, a picture that ignores the
    // seed would pass the comparison of the first two.
    const auto other = shoot("43", "three.png");
    // Two empty results would be equal too, so the first must hold something before the comparison
    // means anything.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
}

TEST(LayerProgram, HeadlessAudioGoesToAWavFileAsVirtualTimePasses) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    const ProgramRun run = runProbe(folder, {"audio", "--headless", "--audio-out", "music.wav", "--until", "1500"});
    EXPECT_EQ(run.status, 3) << run.err;
    const std::vector<uint8_t> wav = readBytes(folder + "/music.wav");
    // 1500 ms at 8 frames a millisecond are 12000 frames or 48000 bytes, and the header adds 44.
    // The size follows the virtual clock exactly, however quickly the run is over.
    ASSERT_EQ(wav.size(), 44u + 1500u * 8u * 4u);  // 8000 frames a second, 4 bytes a frame
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    // Reads four bytes, lowest first. The top byte is made unsigned before the shift, because from
    // 128 on it would not fit into a signed int.
    auto le32 = [&](size_t at) {
        return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | static_cast<uint32_t>(wav[at + 3]) << 24;
    };
    // The three header fields are the size of everything after the first 8 bytes, the frames a
    // second, and the size of the sound data behind the header.
    EXPECT_EQ(le32(4), wav.size() - 8);
    EXPECT_EQ(le32(24), 8000u);
    EXPECT_EQ(le32(40), wav.size() - 44);
    // The mixer's frames in order: left = counter, right = -counter.
    for (uint32_t frame : {0u, 1u, 4999u, 11999u}) {
        // A frame is two bytes left and two bytes right, low byte first, behind the 44 bytes of
        // header. Frame 1 starts at byte 48, its right half at byte 50.
        const int16_t left = static_cast<int16_t>(wav[44 + frame * 4] | wav[45 + frame * 4] << 8);
        const int16_t right = static_cast<int16_t>(wav[46 + frame * 4] | wav[47 + frame * 4] << 8);
        EXPECT_EQ(left, static_cast<int16_t>(frame));
        EXPECT_EQ(right, static_cast<int16_t>(-static_cast<int>(frame)));
    }
}

TEST(LayerProgram, HeadlessAudioWithoutAFileOpensAndStaysSilent) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    const ProgramRun run = runProbe(folder, {"audio", "--headless", "--until", "100"});
    EXPECT_EQ(run.status, 3);
}

TEST(LayerProgram, AudioFileOfARunWithoutMusicIsAnEmptyWav) {
    const TempFolder scratch;
    const std::string& folder = scratch.path;
    const ProgramRun run = runProbe(folder, {"text", "--headless", "--audio-out", "none.wav"});
    EXPECT_EQ(run.status, 0);
    const std::vector<uint8_t> wav = readBytes(folder + "/none.wav");
    // The header is written even though no sound was ever started, so whoever reads the file finds
    // a valid WAV.
    ASSERT_EQ(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The four bytes of the data size joined by OR give 0 only if each of them is 0.
    EXPECT_EQ(wav[40] | wav[41] | wav[42] | wav[43], 0);
}

}  // namespace

// A screenshot that was asked for and not written is a failed run, however the run ended.
TEST(LayerProgram, AMissingScreenshotFailsTheRun) {
    // The first shot succeeds and the limit ends the run with 3. The second is due in time but its
    // folder does not exist. The third is due at 900 ms, after the end at 500. In both failures
    // status 1 replaces the 3.
    struct Case {
        const char* shot;
        int status;
        const char* errorStart;
    } cases[] = {
        {"100:ok.png", 3, ""},
        {"100:no-such-folder/x.png", 1, "cannot write screenshot no-such-folder/x.png"},
        {"900:late.png", 1, "screenshot late.png not taken: the run ended before 900 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        // Each case gets a folder of its own, so a picture from one case cannot be found in the
        // next.
        const TempFolder scratch;
        const std::string& folder = scratch.path;
        std::vector<uint8_t> pixels(64000, 1);
        writeBytes(folder + "/test.pcx",
                   pcxFile(0, 0, 319, 199, pcxEncode(pixels, 320, 200), std::vector<uint8_t>(768, 0)));
        const ProgramRun run =
            runProbe(folder, {"picture", "--headless", "--shot", c.shot, "--until", "500"}, {"PROBE_PICTURE=test.pcx"});
        EXPECT_EQ(run.status, c.status);
        // Only the beginning is compared, since more text may follow. For the first case that
        // beginning is empty, so its stderr is not checked here.
        EXPECT_EQ(run.err.substr(0, strlen(c.errorStart)), c.errorStart);
        if (c.status == 3) {
            EXPECT_TRUE(readIndexedPng(folder + "/ok.png").ok);
        }
    }
}
