// Whole games through the real program: a lost Team game with its statistics and name entry, a Battle that
// enters nothing, and Esc back to the title. Each run's keys are counted exactly: a screen that should not
// appear would eat a key, and the run would then miss its quit and end by the deadline instead.
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>

#include "play/level_colours.h"
#include "shell/hiscores.h"
#include "tests/shell/shell_fixtures.h"

namespace {
constexpr uint8_t FirstPlayerStart = StartMarkers[0];
constexpr uint8_t SecondPlayerStart = StartMarkers[1];
constexpr uint8_t Pickup = PickupToEmpty;
constexpr uint8_t Ground = 20;

// An empty room: commandos start near the top left and fall out of the bottom, six lives in a row.
// Below the first start a 3-wide column of pickups, 31 rows deep, gives 93 points on the first fall.
void writeFallingRoom(const std::string& fileName, bool withGround) {
    std::vector<uint8_t> pixels(64000, 0);
    pixels[20 * 320 + 20] = FirstPlayerStart;
    pixels[20 * 320 + 200] = SecondPlayerStart;
    for (int y = 30; y <= 60; ++y)
        for (int x = 20; x <= 22; ++x) pixels[y * 320 + x] = Pickup;
    if (withGround)
        for (int y = 100; y < 110; ++y)
            for (int x = 0; x < 320; ++x) pixels[y * 320 + x] = Ground;
    writeScreenPcx(fileName, pixels);
}

// A room whose first commando starts inside the exit: the level is over on its first frame.
void writeExitRoom(const std::string& fileName) {
    std::vector<uint8_t> pixels(64000, 0);
    for (int y = 20; y < 28; ++y)
        for (int x = 20; x < 26; ++x) pixels[y * 320 + x] = ExitColour;
    pixels[21 * 320 + 21] = FirstPlayerStart;
    writeScreenPcx(fileName, pixels);
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

HiscoreTable tableIn(const TempFolder& folder) {
    HiscoreTable table;
    const std::vector<uint8_t> bytes = readBytes(folder.file("dorvanto.dat"));
    EXPECT_EQ(bytes.size(), 42u);
    decodeHiscoreBytes(bytes.data(), static_cast<int>(bytes.size()), table);
    return table;
}

const Words Options = {"--until", "200000", "--seed", "3", "--trace", "trace.jsonl"};

// The last frame's line of the game's trace, and its time.
std::string lastFrame(const TempFolder& folder, unsigned& at) {
    const std::vector<uint8_t> bytes = readBytes(folder.file("trace.jsonl"));
    std::string text(bytes.begin(), bytes.end());
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const std::string line = text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    at = static_cast<unsigned>(std::stoul(line.substr(line.find("\"t\":") + 4)));
    return line;
}
}  // namespace

TEST(GameFlow, LostTeamGameShowsStatisticsAndTakesAName) {
    TempFolder folder;
    writeShellData(folder);
    writeFallingRoom(folder.file("level1.pcx"), false);
    // "1" starts, space leaves the briefing; after the six falls: a key for the statistics, the name, a key
    // for the table, and "4" on the title.
    const std::string keys =
        "1000 tap 1\n4000 tap space\n"
        "100000 tap space\n105000 type Voittaja\n+1000 tap enter\n110000 tap space\n115000 tap 4\n";
    const RunResult run = runGame(folder, keys, Options);
    ASSERT_EQ(run.status, 0) << run.err;
    unsigned at = 0;
    const std::string last = lastFrame(folder, at);
    EXPECT_NE(last.find("\"outcome\":\"GameOver\""), std::string::npos) << last;
    EXPECT_LT(at, 100000u) << "the game must be over before the keys of the screens after it";
    const HiscoreTable table = tableIn(folder);
    EXPECT_EQ(table.rows[0].score, 100);
    EXPECT_EQ(table.rows[1].score, 93);
    EXPECT_EQ(std::string(table.rows[1].name, 10), "Voittaja  ");
    EXPECT_EQ(table.rows[2].score, 80);
    EXPECT_EQ(std::string(table.rows[2].name, 10), std::string("Nauriinen\0", 10));
}

TEST(GameFlow, BattleEntersNothing) {
    TempFolder folder;
    writeShellData(folder);
    writeFallingRoom(folder.file("S-ROOM.pcx"), false);
    // Down, right: Battle with two players; then as above, but no name screen comes.
    const std::string keys =
        "1000 tap down\n1300 tap right\n1600 tap 1\n4000 tap space\n"
        "150000 tap space\n155000 tap space\n160000 tap 4\n";
    const RunResult run = runGame(folder, keys, Options);
    ASSERT_EQ(run.status, 0) << run.err;
    unsigned at = 0;
    const std::string last = lastFrame(folder, at);
    EXPECT_NE(last.find("\"outcome\":\"GameOver\""), std::string::npos) << last;
    EXPECT_LT(at, 150000u);
    EXPECT_NE(last.find("\"score\":93"), std::string::npos) << "the winner's score would have qualified";
    HiscoreTable defaults;
    setHiscoreDefaults(defaults);
    const HiscoreTable table = tableIn(folder);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(table.rows[i].score, defaults.rows[i].score) << "row " << i;
}

TEST(GameFlow, EscReturnsToTheTitleWithoutStatistics) {
    TempFolder folder;
    writeShellData(folder);
    writeFallingRoom(folder.file("level1.pcx"), true);
    const std::string keys = "1000 tap 1\n4000 tap space\n8000 tap esc\n12000 tap 4\n";
    const RunResult run = runGame(folder, keys, Options);
    EXPECT_EQ(run.status, 0) << run.err;
    unsigned at = 0;
    EXPECT_NE(lastFrame(folder, at).find("\"outcome\":\"Abandon\""), std::string::npos);
    EXPECT_LT(at, 12000u);
}

TEST(GameFlow, ElevenLevelsThenTheEndingAndBackToTheTitle) {
    TempFolder folder;
    writeShellData(folder);
    for (int level = 1; level <= 11; ++level) writeExitRoom(folder.file("level" + std::to_string(level) + ".pcx"));
    // Space held through every briefing; released before the ending, which waits for its release; one key
    // ends the ending, and "4" quits from the title. No statistics and no name screen take a key.
    const std::string keys = "1000 tap 1\n3000 down space\n40000 up space\n45000 tap x\n50000 tap 4\n";
    const RunResult run = runGame(folder, keys, Options);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> bytes = readBytes(folder.file("trace.jsonl"));
    const std::string trace(bytes.begin(), bytes.end());
    EXPECT_EQ(count(trace, "\"outcome\":\"LevelComplete\""), 11);
    EXPECT_EQ(count(trace, "\"level\":10,\"outcome\":\"LevelComplete\""), 1);
    EXPECT_EQ(count(trace, "\"outcome\":\"GameOver\""), 0);
    HiscoreTable defaults;
    setHiscoreDefaults(defaults);
    const HiscoreTable table = tableIn(folder);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(table.rows[i].score, defaults.rows[i].score) << "row " << i;
}

TEST(GameFlow, SecretJumpLeadsToTheSecretRoomAndOnToTheSecondLevel) {
    TempFolder folder;
    writeShellData(folder);
    writeFallingRoom(folder.file("level1.pcx"), true);
    writeExitRoom(folder.file("salaja.pcx"));
    for (int level = 2; level <= 11; ++level) writeExitRoom(folder.file("level" + std::to_string(level) + ".pcx"));
    const std::string keys =
        "1000 tap 1\n4000 tap space\n8000 down home\n8000 down lshift\n8000 down rshift\n"
        "40000 up home\n40000 up lshift\n40000 up rshift\n45000 tap x\n50000 tap 4\n";
    const RunResult run = runGame(folder, keys, Options);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> bytes = readBytes(folder.file("trace.jsonl"));
    const std::string trace(bytes.begin(), bytes.end());
    EXPECT_EQ(count(trace, "\"outcome\":\"SecretJump\""), 1);
    // The secret room ends as level 0, then the second to the eleventh level follow.
    const size_t secretDone = trace.find("\"level\":0,\"outcome\":\"LevelComplete\"");
    ASSERT_NE(secretDone, std::string::npos);
    EXPECT_GT(secretDone, trace.find("\"outcome\":\"SecretJump\""));
    EXPECT_EQ(count(trace, "\"outcome\":\"LevelComplete\""), 11);
    // One life more for the jump: six and one.
    const std::string line = trace.substr(secretDone, trace.find('\n', secretDone) - secretDone);
    EXPECT_NE(line.find("\"lives\":7"), std::string::npos) << line;
}

TEST(GameFlow, PlayerWhoIsOutComesBackWithOneLifeInTheNextLevel) {
    TempFolder folder;
    writeShellData(folder);
    // Player 1 falls into the exit; player 2 starts in deadly matter and is out within a few frames.
    std::vector<uint8_t> pixels(64000, 0);
    for (int y = 80; y < 100; ++y)
        for (int x = 10; x < 35; ++x) pixels[y * 320 + x] = ExitColour;
    for (int y = 16; y < 30; ++y)
        for (int x = 196; x < 208; ++x) pixels[y * 320 + x] = DeadlyColour;
    pixels[20 * 320 + 20] = FirstPlayerStart;
    pixels[20 * 320 + 200] = SecondPlayerStart;
    writeScreenPcx(folder.file("level1.pcx"), pixels);
    for (int level = 2; level <= 11; ++level) writeExitRoom(folder.file("level" + std::to_string(level) + ".pcx"));
    // Right arrow on the players row: two players.
    const std::string keys =
        "1000 tap right\n1500 tap 1\n3000 down space\n40000 up space\n45000 tap x\n50000 tap 4\n";
    const RunResult run = runGame(folder, keys, Options);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> bytes = readBytes(folder.file("trace.jsonl"));
    const std::string trace(bytes.begin(), bytes.end());
    auto secondPlayer = [&](const std::string& key) {
        const size_t at = trace.find(key);
        EXPECT_NE(at, std::string::npos) << key;
        const std::string line = trace.substr(at, trace.find('\n', at) - at);
        const size_t second = line.find("},{");
        return line.substr(second, line.find('}', second + 3) - second);
    };
    EXPECT_NE(secondPlayer("\"level\":0,\"outcome\":\"LevelComplete\"").find("\"lives\":0"), std::string::npos);
    const std::string next = secondPlayer("\"level\":1,\"outcome\":\"LevelComplete\"");
    EXPECT_NE(next.find("\"lives\":1,\"alive\":1"), std::string::npos) << next;
}

TEST(GameFlow, StoppedDuringTheTableTheNewEntryIsStillSaved) {
    TempFolder folder;
    writeShellData(folder);
    writeFallingRoom(folder.file("level1.pcx"), false);
    // As the lost game above, but the run is stopped while the table waits for its key: the way out writes
    // the changed table, which the table screen would only have written when closed.
    const std::string keys = "1000 tap 1\n4000 tap space\n100000 tap space\n105000 type Sinnikas\n+1000 tap enter\n";
    const RunResult run = runGame(folder, keys, {"--until", "115000", "--seed", "3"});
    EXPECT_EQ(run.status, 3);
    const HiscoreTable table = tableIn(folder);
    EXPECT_EQ(table.rows[1].score, 93);
    EXPECT_EQ(std::string(table.rows[1].name, 10), "Sinnikas  ");
}

TEST(GameFlow, TerminateSignalAnywhereEndsAtOnceAndKeepsTheTable) {
    // Each run is stopped by SIGTERM once its screenshot shows that it has reached the place; a run that never
    // gets there fails on the missing screenshot. Until then the virtual clock runs on in the same wait.
    struct Case {
        const char* what;
        const char* keys;
        const char* shotAt;
        int newRowScore;  // row 1 after the run, or 0 for the defaults
        const char* newRowName;
    };
    const Case cases[] = {
        {"on the title", "", "2000", 0, ""},
        {"in a level, keyboard taken", "1000 tap 1\n4000 tap space\n", "8000", 0, ""},
        {"while the name is typed", "1000 tap 1\n4000 tap space\n100000 tap space\n105000 type Vo\n", "108000", 93,
         "Vo        "},
        {"on the table after the name",
         "1000 tap 1\n4000 tap space\n100000 tap space\n105000 type Voittaja\n+1000 tap enter\n", "110000", 93,
         "Voittaja  "},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        writeShellData(folder);
        writeFallingRoom(folder.file("level1.pcx"), std::string(c.what).find("level") != std::string::npos);
        // The run's own end lies far beyond anything the signal has to wait for.
        StartedProgram game;
        startGame(game, folder, c.keys,
                  {"--until", "4000000000", "--seed", "3", "--shot", std::string(c.shotAt) + ":reached.png"});
        const bool reached = waitForFile(game, folder.file("reached.png"));
        const RunResult run = signalAndWait(game, SIGTERM);
        ASSERT_TRUE(reached) << c.what << ": " << run.err;
        EXPECT_EQ(run.status, 128 + SIGTERM) << c.what;
        EXPECT_EQ(run.err, "") << c.what;
        HiscoreTable expected;
        setHiscoreDefaults(expected);
        if (c.newRowScore) {
            expected.rows[2] = expected.rows[1];
            expected.rows[1].score = static_cast<uint16_t>(c.newRowScore);
            memcpy(expected.rows[1].name, c.newRowName, 10);
        }
        const HiscoreTable table = tableIn(folder);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(table.rows[i].score, expected.rows[i].score) << c.what << " row " << i;
            EXPECT_EQ(std::string(table.rows[i].name, 10), std::string(expected.rows[i].name, 10))
                << c.what << " row " << i;
        }
    }
}

TEST(GameFlow, CursorBackOnTopAfterTheStoryAndSettingsKeptFromGameToGame) {
    TempFolder folder;
    writeShellData(folder);
    writeFallingRoom(folder.file("level1.pcx"), true);
    // The cursor goes to the mode row, the story is visited, and the right arrow on the rebuilt title acts on
    // the players row again: two players, still Team. (On the mode row it would have made a Battle, with no
    // arena to load.) The second game, after Esc, keeps the two players.
    const std::string keys =
        "1000 tap down\n1300 tap 2\n4000 tap space\n7000 tap right\n7300 tap 1\n10000 tap space\n14000 tap esc\n"
        "18000 tap 1\n21000 tap space\n25000 tap esc\n29000 tap 4\n";
    const RunResult run = runGame(folder, keys, Options);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> bytes = readBytes(folder.file("trace.jsonl"));
    const std::string trace(bytes.begin(), bytes.end());
    EXPECT_EQ(count(trace, "\"outcome\":\"Abandon\""), 2);
    // Every frame of both games: the second commando takes part with the six lives of a Team game.
    const int frames = count(trace, "\"frame\":");
    EXPECT_GT(frames, 100);
    int secondWithSix = 0;
    for (size_t at = trace.find("\"frame\":"); at != std::string::npos; at = trace.find("\"frame\":", at + 1)) {
        const size_t second = trace.find("},{", at);
        const size_t lives = trace.find("\"lives\":", second);
        if (trace.compare(lives, 10, "\"lives\":6,") == 0) ++secondWithSix;
    }
    EXPECT_EQ(secondWithSix, frames);
}

TEST(GameFlow, KeyHeldAsTheGameEndsDoesNotEndTheStatistics) {
    TempFolder folder;
    writeShellData(folder);
    writeFallingRoom(folder.file("level1.pcx"), false);
    // As the lost game above, with a key held from before the last fall until after the statistics are up. Until
    // it is let go the game keeps the keyboard, so another key tapped meanwhile does not end the screen, and the
    // release is no key press: the statistics wait for the space that follows.
    const std::string keys =
        "1000 tap 1\n4000 tap space\n10000 down x\n22000 tap y\n25000 up x\n"
        "30000 tap space\n35000 type Pysyva\n+1000 tap enter\n40000 tap space\n45000 tap 4\n";
    const RunResult run = runGame(folder, keys, Options);
    ASSERT_EQ(run.status, 0) << run.err;
    unsigned at = 0;
    lastFrame(folder, at);
    EXPECT_GT(at, 10000u) << "the key must be held as the game ends";
    EXPECT_LT(at, 25000u) << "the key must be held as the game ends";
    const HiscoreTable table = tableIn(folder);
    EXPECT_EQ(table.rows[1].score, 93);
    EXPECT_EQ(std::string(table.rows[1].name, 10), "Pysyva    ");
}
