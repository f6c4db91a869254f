// The hiscore file as a player's folder can leave it: unreadable, a FIFO, a link, a full disk, a killed save.
// Failures a test running as root cannot cause for real come from the file code's fault hook.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>

#include "shell/hiscore_file.h"
#include "shell/hiscores.h"
#include "tests/shell/shell_fixtures.h"

namespace fs = std::filesystem;

namespace {
// The test body in a fresh temporary folder; the next test starts as a run with a fresh file would: saves
// allowed, nothing reported.
struct InFolder : InTempFolder {
    ~InFolder() {
        hiscoreFileFault = nullptr;
        InTempFolder fresh;
        loadHiscoresAtStartUp("dorvanto.dat");
    }
};

// The fault hook's one failure: at this step, this errno.
HiscoreFileStep faultStep;
int faultError = 0;
int injectFault(HiscoreFileStep step) { return step == faultStep ? faultError : 0; }
void failAt(HiscoreFileStep step, int error) {
    faultStep = step;
    faultError = error;
    hiscoreFileFault = injectFault;
}

std::vector<uint8_t> bytesOf(const HiscoreTable& table) {
    uint8_t bytes[HiscoreFileBytes];
    encodeHiscoreFile(table, bytes);
    return {bytes, bytes + HiscoreFileBytes};
}

HiscoreTable defaultTable() {
    HiscoreTable table;
    setHiscoreDefaults(table);
    return table;
}

HiscoreTable tableWith(uint16_t best, char letter) {
    HiscoreTable table = defaultTable();
    table.rows[0].score = best;
    memset(table.rows[0].name, letter, HiscoreNameLength);
    return table;
}

bool sameBytes(const HiscoreTable& a, const HiscoreTable& b) { return bytesOf(a) == bytesOf(b); }

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

const std::vector<uint8_t> OwnTable = bytesOf(tableWith(777, 'O'));
// A team game's name entry for a score of 900, the name written only by the way out.
const Words EnterTeamScore = {"PROBE_SCENARIO=enter", "PROBE_MODE=team", "PROBE_SCORES=900 0 0", "PROBE_WRITE=no"};
}  // namespace

// Only a file that is not there gets the defaults written.
TEST(HiscoreSafety, MissingFileGetsTheDefaultsWritten) {
    InFolder here;
    hiscoreTable = tableWith(1, 'x');
    testing::internal::CaptureStderr();
    loadHiscoresAtStartUp("dorvanto.dat");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(sameBytes(hiscoreTable, defaultTable()));
    EXPECT_EQ(readBytes("dorvanto.dat"), bytesOf(defaultTable()));
    EXPECT_FALSE(hiscoreSavesForbidden());
}

// A file that is there but cannot be read may hold a player's table: the defaults are played with, one line
// says so, and no save of the run writes over it.
TEST(HiscoreSafety, UnreadableFileIsNeverWrittenOver) {
    struct Case {
        const char* what;
        HiscoreFileStep step;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {"no permission", HiscoreFileStep::Open, EACCES, "Permission denied"},
        {"too many open files", HiscoreFileStep::Open, EMFILE, "Too many open files"},
        {"an I/O error", HiscoreFileStep::Read, EIO, "Input/output error"},
    };
    for (const Case& c : cases) {
        InFolder here;
        writeBytes("dorvanto.dat", OwnTable);
        failAt(c.step, c.error);
        hiscoreTable = tableWith(5, 'z');
        testing::internal::CaptureStderr();
        loadHiscoresAtStartUp("dorvanto.dat");
        hiscoreFileFault = nullptr;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(err), 1) << c.what << ": " << err;
        EXPECT_NE(err.find("dorvanto.dat"), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
        EXPECT_TRUE(sameBytes(hiscoreTable, defaultTable())) << c.what;
        EXPECT_TRUE(hiscoreSavesForbidden()) << c.what;
        // The file is readable again, a name is entered and the screen saves: still nothing is written.
        hiscoreTable.rows[0].score = 9999;
        EXPECT_FALSE(writeHiscoreFile()) << c.what;
        EXPECT_EQ(readBytes("dorvanto.dat"), OwnTable) << c.what;
        EXPECT_FALSE(fs::exists("dorvanto.tmp")) << c.what;
    }
}

// Things that are no regular file in the file's place: none of them blocks start-up, none is replaced.
TEST(HiscoreSafety, NonRegularFilesCountAsUnreadable) {
    const char* const kinds[] = {"fifo", "folder", "socket", "link loop"};
    for (const char* kind : kinds) {
        InFolder here;
        const std::string k = kind;
        int listener = -1;
        if (k == "fifo") {
            ASSERT_EQ(mkfifo("dorvanto.dat", 0644), 0);
        } else if (k == "folder") {
            fs::create_directory("dorvanto.dat");
        } else if (k == "socket") {
            listener = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            strcpy(address.sun_path, "dorvanto.dat");
            ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        } else {
            fs::create_symlink("loop.dat", "dorvanto.dat");
            fs::create_symlink("dorvanto.dat", "loop.dat");
        }
        const fs::file_type before = fs::symlink_status("dorvanto.dat").type();
        testing::internal::CaptureStderr();
        loadHiscoresAtStartUp("dorvanto.dat");
        hiscoreTable.rows[1].score = 4242;
        EXPECT_FALSE(writeHiscoreFile()) << kind;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(err), 1) << kind << ": " << err;
        EXPECT_NE(err.find("dorvanto.dat"), std::string::npos) << kind << ": " << err;
        EXPECT_EQ(fs::symlink_status("dorvanto.dat").type(), before) << kind;
        EXPECT_FALSE(fs::exists(fs::symlink_status("dorvanto.tmp"))) << kind;
        if (listener >= 0) close(listener);
    }
}

// The real thing, where it can be shown: a player's file without read permission, met by a non-root process.
TEST(HiscoreSafety, FileWithoutReadPermissionForANonRootPlayer) {
    InFolder here;
    writeBytes("dorvanto.dat", OwnTable);
    ASSERT_EQ(chmod("dorvanto.dat", 0200), 0);
    // The folder is the player's own: writable by the child, so only the file's permission can stop a save.
    ASSERT_EQ(chmod(".", 0777), 0);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        if (access("dorvanto.dat", R_OK) == 0) _exit(11);  // still allowed: nothing to show
        fflush(nullptr);
        // Quiet: the line is checked in the cases above.
        if (!freopen("/dev/null", "w", stderr)) _exit(12);
        loadHiscoresAtStartUp("dorvanto.dat");
        if (!hiscoreSavesForbidden()) _exit(13);
        hiscoreTable.rows[0].score = 31000;
        writeHiscoreFile();
        _exit(0);
    }
    int raw = 0;
    ASSERT_EQ(waitpid(child, &raw, 0), child);
    ASSERT_TRUE(WIFEXITED(raw));
    if (WEXITSTATUS(raw) == 10 || WEXITSTATUS(raw) == 11) GTEST_SKIP() << "no way to drop the read permission here";
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    chmod("dorvanto.dat", 0644);
    EXPECT_EQ(readBytes("dorvanto.dat"), OwnTable);
    EXPECT_FALSE(fs::exists("dorvanto.tmp"));
}

// A link planted at the temporary name is not followed: the file it points at stays as it was.
TEST(HiscoreSafety, PlantedLinkAtTheTemporaryNameIsNotFollowed) {
    TempFolder outside;
    const std::string victim = outside.file("precious.txt");
    writeText(victim, "keep me");
    for (const char* planted : {"to a file", "dangling"}) {
        InFolder here;
        writeBytes("dorvanto.dat", OwnTable);
        if (std::string(planted) == "to a file")
            fs::create_symlink(victim, "dorvanto.tmp");
        else
            fs::create_symlink(outside.file("made-by-the-game"), "dorvanto.tmp");
        hiscoreTable = tableWith(4321, 'n');
        EXPECT_TRUE(writeHiscoreFile()) << planted;
        EXPECT_EQ(readBytes("dorvanto.dat"), bytesOf(tableWith(4321, 'n'))) << planted;
        EXPECT_FALSE(fs::exists(fs::symlink_status("dorvanto.tmp"))) << planted;
        EXPECT_EQ(readBytes(victim), std::vector<uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'})) << planted;
        EXPECT_FALSE(fs::exists(outside.file("made-by-the-game"))) << planted;
    }
}

// A linked table file: the save goes to the linked file, through any chain of links, and the link stays.
TEST(HiscoreSafety, LinkedTableFileIsWrittenWhereTheLinkPoints) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
        std::string target;
    };
    const Case cases[] = {
        {"relative", {{"dorvanto.dat", "keep/real.dat"}}, "keep/real.dat"},
        {"absolute", {{"dorvanto.dat", "ABS/keep/real.dat"}}, "keep/real.dat"},
        {"a chain", {{"dorvanto.dat", "keep/link.dat"}, {"keep/link.dat", "real.dat"}}, "keep/real.dat"},
        {"pointing nowhere yet", {{"dorvanto.dat", "keep/new.dat"}}, "keep/new.dat"},
    };
    for (const Case& c : cases) {
        InFolder here;
        fs::create_directory("keep");
        writeBytes("keep/real.dat", OwnTable);
        for (auto [name, to] : c.links) {
            if (to.rfind("ABS/", 0) == 0) to = here.folder.path + "/" + to.substr(4);
            fs::create_symlink(to, name);
        }
        hiscoreTable = tableWith(2024, 'L');
        testing::internal::CaptureStderr();
        EXPECT_TRUE(writeHiscoreFile()) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
        for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(link.first)) << c.what << ": " << link.first;
        EXPECT_EQ(readBytes(c.target), bytesOf(tableWith(2024, 'L'))) << c.what;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.target))) << c.what;
        EXPECT_EQ(readBytes("dorvanto.dat"), bytesOf(tableWith(2024, 'L'))) << c.what;
        for (const char* leftover : {"dorvanto.tmp", "keep/real.tmp", "keep/new.tmp", "keep/dorvanto.tmp"})
            EXPECT_FALSE(fs::exists(fs::symlink_status(leftover))) << c.what << ": " << leftover;
    }
}

// Every failing step of a save: the old table stays, no temporary file is left, and one line names the
// file and the reason; the same failure again is not repeated.
TEST(HiscoreSafety, FailedSavesKeepTheOldFileAndSaySo) {
    struct Case {
        const char* what;
        HiscoreFileStep step;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {"read-only folder", HiscoreFileStep::CreateTemporary, EROFS, "Read-only file system"},
        {"folder without write permission", HiscoreFileStep::CreateTemporary, EACCES, "Permission denied"},
        {"disk full while writing", HiscoreFileStep::Write, ENOSPC, "No space left on device"},
        {"quota at the sync", HiscoreFileStep::Sync, EDQUOT, "Disk quota exceeded"},
        {"I/O error at the sync", HiscoreFileStep::Sync, EIO, "Input/output error"},
        {"rename refused", HiscoreFileStep::Rename, EPERM, "Operation not permitted"},
    };
    for (const Case& c : cases) {
        InFolder here;
        writeBytes("dorvanto.dat", OwnTable);
        loadHiscoresAtStartUp("dorvanto.dat");
        failAt(c.step, c.error);
        hiscoreTable = tableWith(3000, 'F');
        testing::internal::CaptureStderr();
        EXPECT_FALSE(writeHiscoreFile()) << c.what;
        EXPECT_FALSE(writeHiscoreFile()) << c.what;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(err), 1) << c.what << ": " << err;
        EXPECT_NE(err.find("dorvanto.dat"), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(readBytes("dorvanto.dat"), OwnTable) << c.what;
        EXPECT_FALSE(fs::exists(fs::symlink_status("dorvanto.tmp"))) << c.what;
        // Mended: the next save goes through.
        hiscoreFileFault = nullptr;
        EXPECT_TRUE(writeHiscoreFile()) << c.what;
        EXPECT_EQ(readBytes("dorvanto.dat"), bytesOf(tableWith(3000, 'F'))) << c.what;
    }
}

// A temporary file left by a killed save goes at start-up; one that a running save holds stays.
TEST(HiscoreSafety, StaleTemporaryFileIsClearedAtStartUp) {
    for (int size : {0, 17, 42}) {
        InFolder here;
        writeBytes("dorvanto.dat", OwnTable);
        writeBytes("dorvanto.tmp", std::vector<uint8_t>(static_cast<size_t>(size), 0x55));
        loadHiscoresAtStartUp("dorvanto.dat");
        EXPECT_FALSE(fs::exists("dorvanto.tmp")) << size;
        EXPECT_EQ(readBytes("dorvanto.dat"), OwnTable) << size;
    }
    InFolder here;
    writeBytes("dorvanto.dat", OwnTable);
    writeBytes("dorvanto.tmp", {1, 2, 3});
    const int held = open("dorvanto.tmp", O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    loadHiscoresAtStartUp("dorvanto.dat");
    EXPECT_TRUE(fs::exists("dorvanto.tmp"));
    // Nor does a save take it from under the save that holds it.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writeHiscoreFile());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("dorvanto.tmp"), std::string::npos);
    EXPECT_EQ(readBytes("dorvanto.tmp"), std::vector<uint8_t>({1, 2, 3}));
    close(held);
}

// Kill trials: a process saves two tables in turn and is killed at random moments. The file is always
// one whole table or the other, and the next start leaves no temporary file behind.
TEST(HiscoreSafety, KilledSavesLeaveTheOldOrTheNewTable) {
    InFolder here;
    const HiscoreTable tables[2] = {tableWith(1111, 'a'), tableWith(2222, 'b')};
    const std::vector<uint8_t> expected[2] = {bytesOf(tables[0]), bytesOf(tables[1])};
    std::mt19937 random(14);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int seen[2] = {0, 0};
    for (int trial = 0; trial < 60; ++trial) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            hiscoreTable = tables[0];
            if (!writeHiscoreFile()) _exit(1);
            if (write(ready[1], "r", 1) != 1) _exit(1);
            for (int n = 1;; ++n) {
                hiscoreTable = tables[n % 2];
                writeHiscoreFile();
            }
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        // Any moment will do: whatever the child is doing then, the file must hold a whole table.
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(child, SIGKILL);
        int raw = 0;
        ASSERT_EQ(waitpid(child, &raw, 0), child);
        const std::vector<uint8_t> now = readBytes("dorvanto.dat");
        const bool isOld = now == expected[0], isNew = now == expected[1];
        ASSERT_TRUE(isOld || isNew) << "trial " << trial << ": " << now.size() << " bytes";
        ++seen[isNew ? 1 : 0];
        loadHiscoresAtStartUp("dorvanto.dat");
        ASSERT_FALSE(fs::exists(fs::symlink_status("dorvanto.tmp"))) << "trial " << trial;
        int files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(".")) ++files;
        ASSERT_EQ(files, 1) << "trial " << trial << ": a stray file";
    }
    RecordProperty("old", seen[0]);
    RecordProperty("new", seen[1]);
}

// The whole game with a FIFO in the table file's place: it starts without waiting for a writer, plays,
// quits, and the FIFO is still there.
TEST(HiscoreSafety, GameStartsPastAFifoAndLeavesIt) {
    TempFolder folder;
    writeShellData(folder);
    ASSERT_EQ(mkfifo(folder.file("dorvanto.dat").c_str(), 0644), 0);
    const RunResult run = runGame(folder, "1000 tap 3\n4000 tap space\n8000 tap 4\n", {"--until", "60000"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("dorvanto.dat"), std::string::npos) << run.err;
    EXPECT_EQ(fs::symlink_status(folder.file("dorvanto.dat")).type(), fs::file_type::fifo);
    EXPECT_FALSE(fs::exists(folder.file("dorvanto.tmp")));
}

// A name entered but not saved, because the save fails, is reported when it fails and again on the way out.
TEST(HiscoreSafety, UnsavedNewEntryIsReportedAtTheFailureAndAtExit) {
    TempFolder folder;
    writeShellData(folder);
    writeBytes(folder.file("dorvanto.dat"), OwnTable);
    fs::create_directory(folder.file("dorvanto.tmp"));
    const RunResult run = runProbe(folder, EnterTeamScore, "500 type Ulla\n+400 tap enter\n", {"--until", "6000"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(lineCount(run.err), 2) << run.err;
    const size_t failure = run.err.find("cannot save the hiscores to dorvanto.dat");
    const size_t atExit = run.err.find("not saved to dorvanto.dat");
    EXPECT_NE(failure, std::string::npos) << run.err;
    EXPECT_NE(atExit, std::string::npos) << run.err;
    EXPECT_LT(failure, atExit) << run.err;
    EXPECT_NE(run.err.find("dorvanto.tmp: a folder of that name is in the way"), std::string::npos) << run.err;
    EXPECT_EQ(readBytes(folder.file("dorvanto.dat")), OwnTable);
}

// Every signal that ends the game takes the one shutdown path: a name entered but not yet written is saved,
// and the run ends with the signal's own status.
TEST(HiscoreSafety, EndingSignalsSaveTheNewEntry) {
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        TempFolder folder;
        writeShellData(folder);
        StartedProgram probe;
        startProbe(probe, folder, EnterTeamScore, "500 type Ulla\n+400 tap enter\n",
                   {"--until", "4000000000", "--shot", "3000:entered.png"});
        const bool entered = waitForFile(probe, folder.file("entered.png"));
        const RunResult run = signalAndWait(probe, signalNumber);
        ASSERT_TRUE(entered) << strsignal(signalNumber) << ": " << run.err;
        EXPECT_EQ(run.status, 128 + signalNumber) << strsignal(signalNumber);
        HiscoreTable expected = defaultTable();
        expected.rows[2] = expected.rows[1];
        expected.rows[1] = expected.rows[0];
        expected.rows[0].score = 900;
        memcpy(expected.rows[0].name, "Ulla      ", HiscoreNameLength);
        EXPECT_EQ(readBytes(folder.file("dorvanto.dat")), bytesOf(expected)) << strsignal(signalNumber);
    }
}
