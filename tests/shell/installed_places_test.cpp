// The game away from its data: --data, the player's own folders, and nothing written into the data folder.
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

#include "layer/file_places.h"
#include "layer/sound_config.h"
#include "play/game_state.h"
#include "shell/directory_scan.h"
#include "shell/hiscores.h"
#include "tests/shell/shell_fixtures.h"

namespace fs = std::filesystem;

namespace {
const Words Until = {"--until", "120000"};

// Every file under a folder with its bytes, to see that nothing in it changed.
std::map<std::string, std::vector<uint8_t>> contentsOf(const std::string& folder) {
    std::map<std::string, std::vector<uint8_t>> all;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        all[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? readBytes(entry.path().string())
                                                                                   : std::vector<uint8_t>{};
    return all;
}

// A game data folder of its own, a player's home and a folder to run in, all under one temporary folder.
struct Layout {
    TempFolder root;
    TempFolder data;
    std::string home, here;
    Layout() {
        writeShellData(data);
        home = root.file("home");
        here = root.path;
        fs::create_directories(home);
    }
    Words environment() const { return {"HOME=" + home, "XDG_DATA_HOME=", "XDG_CONFIG_HOME="}; }
    Words options() const { return {"--until", "120000", "--data", data.path}; }
    std::string playerData(const std::string& name) const { return home + "/.local/share/dorvanto/" + name; }
    std::string playerConfig(const std::string& name) const { return home + "/.config/dorvanto/" + name; }
};
}  // namespace

TEST(InstalledPlaces, HiscoresGoToThePlayersFolderAndTheDataFolderStaysAsItWas) {
    Layout l;
    const auto before = contentsOf(l.data.path);
    // The table screen and back, then quit: the table is written at start-up and read again.
    const RunResult run = runGame(l.root, "1000 tap 3\n4000 tap space\n8000 tap 4\n", l.options(), l.environment());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    HiscoreTable defaults;
    setHiscoreDefaults(defaults);
    uint8_t bytes[HiscoreFileBytes];
    encodeHiscoreFile(defaults, bytes);
    EXPECT_EQ(readBytes(l.playerData("dorvanto.dat")), std::vector<uint8_t>(bytes, bytes + HiscoreFileBytes));
    EXPECT_EQ(contentsOf(l.data.path), before) << "the data folder was written to";
    EXPECT_FALSE(fs::exists(l.root.file("dorvanto.dat"))) << "a table was left in the folder the game ran in";
    // The player's folder is private to the player.
    EXPECT_EQ(fs::status(l.home + "/.local/share/dorvanto").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(InstalledPlaces, ThePlayersTableIsTheOneRead) {
    Layout l;
    HiscoreTable table;
    table.rows[0] = {900, {'O', 'm', 'a', 0, 0, 0, 0, 0, 0, 0}};
    table.rows[1] = {800, {'T', 'o', 'i', 'n', 'e', 'n', 0, 0, 0, 0}};
    table.rows[2] = {700, {'K', 'o', 'l', 'm', 'a', 's', 0, 0, 0, 0}};
    uint8_t bytes[HiscoreFileBytes];
    encodeHiscoreFile(table, bytes);
    const std::vector<uint8_t> own(bytes, bytes + HiscoreFileBytes);
    fs::create_directories(l.home + "/.local/share/dorvanto");
    writeBytes(l.playerData("dorvanto.dat"), own);
    // A table in the data folder is not the player's and is neither read nor touched.
    writeBytes(l.data.file("dorvanto.dat"), {1, 2, 3});
    const RunResult run = runGame(l.root, "1000 tap 4\n", l.options(), l.environment());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(l.playerData("dorvanto.dat")), own);
    EXPECT_EQ(readBytes(l.data.file("dorvanto.dat")), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(InstalledPlaces, SoundSettingsFromThePlayerThenFromTheDataFolder) {
    // A settings file of the wrong size names itself when it is the one read.
    const std::vector<uint8_t> broken = {1, 2, 3};
    {
        Layout l;
        writeBytes(l.data.file("midas.cfg"), broken);
        fs::create_directories(l.home + "/.config/dorvanto");
        writeSilentSoundConfig(l.playerConfig("midas.cfg"));
        const RunResult run = runGame(l.root, "1000 tap 4\n", l.options(), l.environment());
        EXPECT_EQ(run.status, 0) << "the player's settings were not the ones read: " << run.out << run.err;
    }
    {
        Layout l;
        fs::create_directories(l.home + "/.config/dorvanto");
        writeBytes(l.playerConfig("midas.cfg"), broken);
        const RunResult run = runGame(l.root, "1000 tap 4\n", l.options(), l.environment());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE((run.out + run.err).find(l.playerConfig("midas.cfg")), std::string::npos) << run.out << run.err;
    }
    {
        Layout l;
        fs::remove(l.data.file("midas.cfg"));
        const RunResult run = runGame(l.root, "1000 tap 4\n", l.options(), l.environment());
        EXPECT_EQ(run.out, "Run TONEPREP.EXE\r\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(fs::exists(l.playerData("dorvanto.dat"))) << "the game went on after the message";
    }
}

TEST(InstalledPlaces, NoDataFolderNamesTheFoldersLookedIn) {
    TempFolder empty;
    const RunResult run = runGame(empty, "1000 tap 4\n", Until, {"HOME=" + empty.path});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("no game data found"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(empty.path), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("share/dorvanto"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // Nothing made, not even the player's folder.
    EXPECT_FALSE(fs::exists(empty.file(".local")));
}

TEST(InstalledPlaces, ThePlayersArenasAndTunesJoinTheGamesInNameOrder) {
    TempFolder data, own;
    for (const char* name : {"S-KEITTO.pcx", "S-LELU.pcx", "tilaa.s3m", "paajuttu.pcx", "taisto.mod"})
        writeText(data.file(name), "x");
    // One of the same name as the game's (the game's is read), one too long to be offered.
    for (const char* name : {"S-KEITTO.pcx", "S-AAA.pcx", "S-OMAKENTTA.pcx", "oma.s3m", "b.mtm"})
        writeText(own.file(name), "x");
    FilePlaces places;
    places.portable = false;
    places.dataFolder = data.path;
    places.playerDataFolder = own.path;
    setFilePlaces(places);
    scanArenasAndModules();
    ASSERT_EQ(arenaCount, 3);
    EXPECT_STREQ(ArenaList[0], "S-AAA.pcx");
    EXPECT_STREQ(ArenaList[1], "S-KEITTO.pcx");
    EXPECT_STREQ(ArenaList[2], "S-LELU.pcx");
    ASSERT_EQ(moduleCount, 4);
    EXPECT_STREQ(ModuleList[0], "oma.s3m");
    EXPECT_STREQ(ModuleList[1], "tilaa.s3m");
    EXPECT_STREQ(ModuleList[2], "b.mtm");
    EXPECT_STREQ(ModuleList[3], "taisto.mod");
    EXPECT_EQ(gameFilePath("S-AAA.pcx"), own.file("S-AAA.pcx"));
    EXPECT_EQ(gameFilePath("S-KEITTO.pcx"), data.file("S-KEITTO.pcx"));
    setFilePlaces(FilePlaces{});
}
