// Where the game's files are: the data folder search, the player's folders, and which copy of a file is read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>

#include "layer/file_places.h"
#include "tests/layer/probe_runs.h"

namespace {

// The test runs in its own scratch folder, which it leaves again, and leaves the places as it found them.
struct InFolder {
    // Must stay above root: members are initialised in order of declaration, and root copies its
    // path from here.
    InTempFolder here{"here"};
    std::string root = here.folder.path;
    // The places are shared by the whole program, so without this reset a later test would go on
    // using paths in a scratch folder. The body runs before the members are destroyed.
    ~InFolder() { setFilePlaces(FilePlaces{}); }
    std::string at(const std::string& path) const { return root + "/" + path; }
    // Makes the parent folders first, so a test can name a deep path in one call. The default text
    // is a single byte, as most tests care only that the file exists.
    void file(const std::string& path, const std::string& text = "x") const {
        std::filesystem::create_directories(std::filesystem::path(at(path)).parent_path());
        writeText(at(path), text);
    }
};

// Leaves the data option and both XDG settings at their defaults for the tests to fill in. With
// the program in prefix/bin, the installed data belongs in prefix/share/dorvanto.
PlaceInputs inputs(const InFolder& f) {
    PlaceInputs in;
    in.currentFolder = f.at("here");
    in.programFolder = f.at("prefix/bin");
    in.home = f.at("home");
    return in;
}

}  // namespace

TEST(FilePlaces, TheDataFolderIsFoundInOrder) {
    struct Case {
        const char* what;
        // These three say where a data file is put, while give says whether the option is passed.
        // Keeping them apart allows the case where the option names a folder without data.
        bool dataHere, dataInstalled, dataGiven;
        bool give;
        bool found, portable;
        const char* folder;  // under the scratch root; "." for the current folder
    };
    const Case cases[] = {
        {"a portable copy: the current folder", true, true, false, false, true, true, "."},
        {"--data wins over the current folder", true, true, true, true, true, false, "given"},
        {"installed, started anywhere", false, true, false, false, true, false, "prefix/share/dorvanto"},
        {"--data without data is an error, even with an installed copy", false, true, false, true, false, false, ""},
        {"nothing anywhere", false, false, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        InFolder f;
        // Each place gets a different data file, so any one of the three names must be enough to
        // mark a data folder.
        if (c.dataHere) f.file("here/paajuttu.pcx");
        if (c.dataInstalled) f.file("prefix/share/dorvanto/joukkio.pcx");
        if (c.dataGiven) f.file("given/tilaa.s3m");
        // Made in every case, so that the failing --data case meets an empty folder and not a
        // missing one. The missing one is tried in the next test.
        std::filesystem::create_directories(f.at("given"));
        PlaceInputs in = inputs(f);
        if (c.give) in.dataOption = f.at("given");
        FilePlaces places;
        std::string error;
        ASSERT_EQ(findFilePlaces(in, places, error), c.found) << c.what << ": " << error;
        // After a failed search the places have no expected content, so only the result is
        // checked.
        if (!c.found) continue;
        EXPECT_EQ(places.portable, c.portable) << c.what;
        EXPECT_EQ(places.dataFolder, std::string(c.folder) == "." ? "." : f.at(c.folder)) << c.what;
    }
}

TEST(FilePlaces, AFolderWithoutDataIsNamedInTheError) {
    InFolder f;
    // Only a stray settings file and a hiscore table: not the game's data.
    f.file("here/midas.cfg");
    f.file("here/dorvanto.dat");
    FilePlaces places;
    std::string error;
    ASSERT_FALSE(findFilePlaces(inputs(f), places, error));
    // Without the option the message has to name both folders that were searched, the current one
    // and the installed one.
    EXPECT_NE(error.find(f.at("here")), std::string::npos) << error;
    EXPECT_NE(error.find(f.at("prefix/share/dorvanto")), std::string::npos) << error;

    // This folder is never created. The message must name it together with the option that asked
    // for it.
    PlaceInputs given = inputs(f);
    given.dataOption = f.at("nowhere");
    ASSERT_FALSE(findFilePlaces(given, places, error));
    EXPECT_NE(error.find(f.at("nowhere")), std::string::npos) << error;
    EXPECT_NE(error.find("--data"), std::string::npos) << error;
}

TEST(FilePlaces, PlayerFoldersFollowTheXdgRules) {
    struct Case {
        const char* dataHome;
        const char* configHome;
        const char* wantData;  // under the scratch root
        const char* wantConfig;
    };
    const Case cases[] = {
        {"", "", "home/.local/share/dorvanto", "home/.config/dorvanto"},
        {"ABS:xdg/data", "ABS:xdg/config", "xdg/data/dorvanto", "xdg/config/dorvanto"},
        // Relative settings are not allowed by the rules and count as not set.
        {"relative/data", "relative/config", "home/.local/share/dorvanto", "home/.config/dorvanto"},
    };
    for (const Case& c : cases) {
        InFolder f;
        f.file("prefix/share/dorvanto/paajuttu.pcx");
        PlaceInputs in = inputs(f);
        // The scratch root is known only at run time, so the table marks absolute paths with ABS:.
        // "ABS:xdg/data" becomes root/xdg/data, while "relative/data" and the empty text pass
        // through unchanged.
        auto setting = [&](const char* text) {
            const std::string s = text;
            return s.rfind("ABS:", 0) == 0 ? f.at(s.substr(4)) : s;
        };
        in.xdgDataHome = setting(c.dataHome);
        in.xdgConfigHome = setting(c.configHome);
        FilePlaces places;
        std::string error;
        ASSERT_TRUE(findFilePlaces(in, places, error)) << error;
        EXPECT_EQ(places.playerDataFolder, f.at(c.wantData)) << c.dataHome;
        EXPECT_EQ(places.playerConfigFolder, f.at(c.wantConfig)) << c.configHome;
    }
}

TEST(FilePlaces, PortableReadsAndWritesEverythingBesideTheGame) {
    InFolder f;
    f.file("here/paajuttu.pcx");
    // Without this file the settings check below could not tell a portable copy from one that
    // looks in the player's folder first. No midas.cfg is put beside the game, so the plain name
    // is due even when the file is absent.
    f.file("home/.config/dorvanto/midas.cfg");
    FilePlaces places;
    std::string error;
    ASSERT_TRUE(findFilePlaces(inputs(f), places, error));
    setFilePlaces(places);
    // Exactly the plain names, as the game has always opened them.
    EXPECT_EQ(gameFilePath("level1.pcx"), "level1.pcx");
    EXPECT_EQ(playerFilePath("dorvanto.dat"), "dorvanto.dat");
    EXPECT_EQ(soundConfigPath(), "midas.cfg") << "a portable copy must not take the player's settings";
    EXPECT_EQ(gameFileFolders(), std::vector<std::string>{"."});
    // Succeeds without making anything. The check looks at .local because the settings file above
    // has already created .config.
    ASSERT_TRUE(makePlayerDataFolder(error));
    EXPECT_FALSE(std::filesystem::exists(f.at("home/.local")));
}

TEST(FilePlaces, InstalledReadsTheDataFolderFirstAndWritesOnlyThePlayersFolder) {
    InFolder f;
    const std::string data = "prefix/share/dorvanto/";
    f.file(data + "paajuttu.pcx");
    f.file(data + "S-KEITTO.pcx");
    // The same name in both folders shows which goes first; S-OMA.pcx exists only here and shows
    // that the second folder is searched too.
    f.file("home/.local/share/dorvanto/S-KEITTO.pcx", "the player's copy");
    f.file("home/.local/share/dorvanto/S-OMA.pcx");
    FilePlaces places;
    std::string error;
    ASSERT_TRUE(findFilePlaces(inputs(f), places, error));
    setFilePlaces(places);
    EXPECT_EQ(gameFilePath("S-KEITTO.pcx"), f.at(data + "S-KEITTO.pcx")) << "the game's own file goes first";
    EXPECT_EQ(gameFilePath("S-OMA.pcx"), f.at("home/.local/share/dorvanto/S-OMA.pcx"));
    // A file in neither: the data folder's name, so that the failure names where it belongs.
    EXPECT_EQ(gameFilePath("level9.pcx"), f.at(data + "level9.pcx"));
    // An absolute path comes back as it is, with no folder put before it, though no such file was
    // made.
    EXPECT_EQ(gameFilePath("/elsewhere/a.s3m"), "/elsewhere/a.s3m");
    // The name for writing points into the player's folder even though no such file exists there
    // yet.
    EXPECT_EQ(playerFilePath("dorvanto.dat"), f.at("home/.local/share/dorvanto/dorvanto.dat"));
    EXPECT_EQ(gameFileFolders(),
              (std::vector<std::string>{f.at("prefix/share/dorvanto"), f.at("home/.local/share/dorvanto")}));
}

TEST(FilePlaces, SoundSettingsThePlayersFirstThenTheDataFolders) {
    struct Case {
        bool own, shipped;
        const char* want;  // under the scratch root; "" for none
    };
    const Case cases[] = {
        {true, true, "home/.config/dorvanto/midas.cfg"},
        {false, true, "prefix/share/dorvanto/midas.cfg"},
        {true, false, "home/.config/dorvanto/midas.cfg"},
        {false, false, ""},
    };
    for (const Case& c : cases) {
        InFolder f;
        f.file("prefix/share/dorvanto/paajuttu.pcx");
        if (c.own) f.file("home/.config/dorvanto/midas.cfg");
        if (c.shipped) f.file("prefix/share/dorvanto/midas.cfg");
        FilePlaces places;
        std::string error;
        ASSERT_TRUE(findFilePlaces(inputs(f), places, error));
        setFilePlaces(places);
        // An empty want has to be caught first, since at("") would give the root with a slash and
        // not an empty path.
        EXPECT_EQ(soundConfigPath(), *c.want ? f.at(c.want) : "") << c.own << c.shipped;
    }
}

TEST(FilePlaces, ThePlayersFolderIsMadePrivateOrTheReasonGiven) {
    InFolder f;
    f.file("prefix/share/dorvanto/paajuttu.pcx");
    FilePlaces places;
    std::string error;
    ASSERT_TRUE(findFilePlaces(inputs(f), places, error));
    setFilePlaces(places);
    // The test has written only below prefix, so the folders above the last one have to be made as
    // well.
    ASSERT_TRUE(makePlayerDataFolder(error)) << error;
    struct stat info;
    ASSERT_EQ(stat(f.at("home/.local/share/dorvanto").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the file type bits and leaves the permissions: everything for the owner,
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(makePlayerDataFolder(error)) << "a second time: " << error;

    // A file where the folder should be.
    InFolder g;
    g.file("prefix/share/dorvanto/paajuttu.pcx");
    // A plain file takes the name of a parent folder, so nothing can be made below it. Finding the
    // places must still succeed, as the failure is due only when the folder is made.
    g.file("home/.local", "in the way");
    ASSERT_TRUE(findFilePlaces(inputs(g), places, error));
    setFilePlaces(places);
    // Cleared so that the text checked below can only come from this call.
    error.clear();
    EXPECT_FALSE(makePlayerDataFolder(error));
    EXPECT_NE(error.find(g.at("home/.local")), std::string::npos) << error;
}

TEST(FilePlaces, TheInstalledFolderIsRelativeToTheProgram) {
    // The last part of the program's folder gives way to share/dorvanto, whatever it is called, so
    // /usr/games leads to /usr/share/dorvanto. An unknown program folder stays empty and does not
    // turn into a path from the file system's root.
    EXPECT_EQ(installedDataFolder("/opt/game/bin"), "/opt/game/share/dorvanto");
    EXPECT_EQ(installedDataFolder("/usr/games"), "/usr/share/dorvanto");
    EXPECT_EQ(installedDataFolder(""), "");
}
