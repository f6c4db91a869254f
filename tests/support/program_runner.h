// Runs a program of the build the way a player's shell would, without a shell: an argument vector,
// its own working folder and environment, stdout and stderr captured, and a time limit so that a
// program that hangs fails its test instead of hanging the suite.
#pragma once
#include <string>
#include <vector>

struct RunOptions {
    std::string folder = {};                    // the working folder; empty: the test's own
    std::vector<std::string> environment = {};  // "NAME=value" sets, a bare "NAME" removes, over the test's own
    bool terminal = false;                      // stdout and stderr on a pseudo-terminal, all of it in out
    int timeLimitSeconds = 300;                 // a guard against a hung run only: the runs take seconds
};

struct ProgramRun {
    int status = -1;  // the exit status; -1 when the program did not exit by itself
    int signal = 0;   // the signal that ended it, when one did
    bool timedOut = false;
    std::string out, err;
};

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});

// A program started and left running, for the tests that stop it from outside.
struct StartedProgram {
    int pid = -1;
    int outFile = -1, errFile = -1;
    int exitWatch = -1;  // readable once the program has ended
    long long deadlineMs = 0;
    StartedProgram() = default;
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    ~StartedProgram();  // a program still running then is killed
};

// terminal is not offered here: nobody would read the terminal while the test waits.
void startProgram(StartedProgram& started, const std::string& program, const std::vector<std::string>& arguments,
                  const RunOptions& options = {});
// True once the file exists; false when the program ended first or the time limit passed.
bool waitForFile(StartedProgram& started, const std::string& path);
// Sends the signal (none when 0) and waits for the end, within the time limit.
ProgramRun signalAndWait(StartedProgram& started, int signalNumber);
