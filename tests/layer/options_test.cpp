/*
 * Runs command lines through parseOptions and checks the defaults, the value that each option
 * stores, and the refusal of bad input with a one-line error. parse() turns a list of strings into
 * the argc and argv that main would receive, and each test starts with fresh options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer/harness/options.h"

namespace {

// args is taken by value because the program name is inserted and argv points into its strings,
// which must live until parseOptions returns.
bool parse(std::vector<std::string> args, PlatformOptions& options, std::string& error) {
    args.insert(args.begin(), "dorvanto");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The closing null follows the convention for main and is not counted, since the count comes
    // from args.
    argv.push_back(nullptr);
    return parseOptions(static_cast<int>(args.size()), argv.data(), options, error);
}

TEST(Options, Defaults) {
    PlatformOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.frameCostMs, 12);
    EXPECT_FALSE(o.hasSeed);
    EXPECT_FALSE(o.hasUntil);
    EXPECT_TRUE(o.shots.empty());
}

TEST(Options, EveryOptionWithItsValue) {
    PlatformOptions o;
    std::string error;
    // Values are given both as the next argument and after '='. The seed is the largest 32-bit
    // value, and the shots stay in the order given, 1500 before 20, without sorting by time.
    ASSERT_TRUE(parse({"--headless", "--frame-cost", "0", "--square-pixels", "--fullscreen", "--seed", "4294967295",
                       "--keys", "k.txt", "--shot", "1500:a.png", "--shot=20:b.png", "--until", "9000", "--trace",
                       "t.jsonl", "--audio-out", "m.wav", "--data", "/usr/share/dorvanto"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frameCostMs, 0);
    EXPECT_TRUE(o.squarePixels);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.keysFile, "k.txt");
    ASSERT_EQ(o.shots.size(), 2u);
    EXPECT_EQ(o.shots[0].atMs, 1500u);
    EXPECT_EQ(o.shots[0].fileName, "a.png");
    EXPECT_EQ(o.shots[1].atMs, 20u);
    EXPECT_EQ(o.shots[1].fileName, "b.png");
    EXPECT_TRUE(o.hasUntil);
    EXPECT_EQ(o.untilMs, 9000u);
    EXPECT_EQ(o.traceFile, "t.jsonl");
    EXPECT_EQ(o.audioOutFile, "m.wav");
    EXPECT_EQ(o.dataFolder, "/usr/share/dorvanto");
}

TEST(Options, BadOptionsAndValuesAreRefusedWithOneLine) {
    // Some rows sit just past a limit: 4294967296 is one more than the largest seed accepted
    // above.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"-h"},
        {"stray"},
        {"--frame-cost"},
        {"--frame-cost", "-1"},
        {"--frame-cost", "12ms"},
        {"--frame-cost", ""},
        {"--frame-cost", "1001"},
        {"--seed", "4294967296"},
        {"--seed", "0x10"},
        {"--until", "soon"},
        {"--shot", "1500"},
        {"--shot", "1500:"},
        {"--shot", ":a.png"},
        {"--shot", "x:a.png"},
        {"--keys"},
        {"--keys", ""},
        {"--data"},
        {"--data="},
        {"--headless=1"},
        {"--headless", "--until"},
    };
    for (const auto& args : bad) {
        PlatformOptions o;
        std::string error;
        EXPECT_FALSE(parse(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
