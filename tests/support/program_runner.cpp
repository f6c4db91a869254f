/*
 * Starts child programs with fork and execve and collects their output and how they ended, under a
 * deadline. The launch data is built first; then output is either read from a pseudo-terminal
 * while the child runs, or sent to memory files that are read once it has been reaped. runProgram
 * waits at once, while startProgram leaves the child in a StartedProgram until signalAndWait or
 * the destructor reaps it. A pid of 0 or less means there is no child to wait for.
 */
#include "tests/support/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// The monotonic clock keeps deadlines in place when the system time is changed.
long long nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Everything the child needs, made before the fork: after it the child only calls what is safe there.
struct Launch {
    // argv and envp point into these strings, so the copies must not change once the pointers are
    // taken, and a Launch is passed by reference rather than copied.
    std::vector<std::string> argumentCopies, environmentCopies;
    std::vector<char*> argv, envp;
    std::string program, folder;

    Launch(const std::string& programPath, const std::vector<std::string>& arguments, const RunOptions& options)
        : program(programPath), folder(options.folder) {
        argumentCopies.push_back(program);
        argumentCopies.insert(argumentCopies.end(), arguments.begin(), arguments.end());
        for (char** e = environ; *e; ++e) environmentCopies.emplace_back(*e);
        for (const std::string& change : options.environment) {
            const std::string name = change.substr(0, change.find('='));
            // Comparing up to and including the '=' keeps HOME from removing HOMEPATH. It also
            // drops a value set earlier in the same list, so the last one wins.
            std::erase_if(environmentCopies,
                          [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
            if (change.find('=') != std::string::npos) environmentCopies.push_back(change);
        }
        for (std::string& a : argumentCopies) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : environmentCopies) envp.push_back(e.data());
        envp.push_back(nullptr);
    }

    // Comes back from execve only on failure, and leaves by _exit so that the test program's exit
    // handlers and copied stdio buffers do not run a second time in the child.
    [[noreturn]] void inChild() {
        if (!folder.empty() && chdir(folder.c_str()) != 0) {
            const char text[] = "runProgram: cannot enter the working folder\n";
            [[maybe_unused]] ssize_t ignored = write(2, text, sizeof text - 1);
            _exit(126);
        }
        // PATH is not searched, and a relative program path is resolved from the folder just
        // entered.
        execve(program.c_str(), argv.data(), envp.data());
        const char text[] = "runProgram: cannot start the program\n";
        [[maybe_unused]] ssize_t ignored = write(2, text, sizeof text - 1);
        _exit(127);
    }
};

std::string readAll(int fd) {
    std::string text;
    // The child's stdout and stderr share this descriptor's file offset, which stands after the
    // last write, so reading has to start with a rewind.
    if (fd < 0 || lseek(fd, 0, SEEK_SET) != 0) return text;
    char buffer[65536];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    return text;
}

void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// The descriptor becomes readable when the process ends. A failed call gives -1, which endsBy
// takes as the sign to look at intervals instead.
int watchExit(int pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// Waits up to the deadline for the program to end; true when it has (not yet reaped).
bool endsBy(int pid, int watch, long long deadlineMs) {
    for (;;) {
        const long long left = deadlineMs - nowMs();
        if (left <= 0) return false;
        if (watch >= 0) {
            pollfd p{watch, POLLIN, 0};
            // Long waits are cut into slices of a minute, which fit poll's int; the loop then
            // works out the time left again.
            const int ready = poll(&p, 1, static_cast<int>(left > 60000 ? 60000 : left));
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return false;
        } else {
            // Without an exit watch (an old kernel), look now and then.
            siginfo_t info{};
            // WNOWAIT leaves the exit status for waitpid to collect. With WNOHANG the call also
            // succeeds while the program still runs, but then si_pid stays 0.
            if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
                return true;
            poll(nullptr, 0, 5);
        }
    }
}

// Reaps the program, killing it first when it did not end by the deadline.
void finish(int pid, int watch, long long deadlineMs, ProgramRun& run) {
    if (!endsBy(pid, watch, deadlineMs)) {
        // The pid cannot pass to another process before waitpid below has reaped it.
        kill(pid, SIGKILL);
        run.timedOut = true;
    }
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    // Only one of these applies: a normal exit leaves signal at 0, and a death by signal leaves
    // status at -1.
    if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) run.signal = WTERMSIG(raw);
}

void noteTimeOut(ProgramRun& run) {
    if (run.timedOut) run.err += "runProgram: killed at its time limit, the run did not end\n";
}

ProgramRun runOnTerminal(Launch& launch, const RunOptions& options) {
    ProgramRun run;
    const long long deadline = nowMs() + 1000LL * options.timeLimitSeconds;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) launch.inChild();
    if (pid < 0) return run;
    const int watch = watchExit(pid);
    char buffer[4096];
    for (;;) {
        const long long left = deadline - nowMs();
        if (left <= 0) break;
        pollfd p{master, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the deadline is checked.
        if (poll(&p, 1, static_cast<int>(left > 60000 ? 60000 : left)) <= 0) continue;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the program has gone and closed its side
        run.out.append(buffer, static_cast<size_t>(n));
    }
    // Comes before the master is closed, since closing it would hang up the terminal and could end
    // the program with SIGHUP.
    finish(pid, watch, deadline, run);
    close(master);
    if (watch >= 0) close(watch);
    noteTimeOut(run);
    return run;
}

void launchInto(StartedProgram& started, Launch& launch, const RunOptions& options) {
    // Counted from the launch, so time a test spends before signalAndWait uses up the same limit.
    started.deadlineMs = nowMs() + 1000LL * options.timeLimitSeconds;
    // Files, not pipes: a program that writes much never waits for the test to read.
    started.outFile = memfd_create("stdout", MFD_CLOEXEC);
    started.errFile = memfd_create("stderr", MFD_CLOEXEC);
    // pid is still -1 here, so the waiting functions return at once; the destructor closes
    // whichever file was opened.
    if (started.outFile < 0 || started.errFile < 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
        // The copies on 1 and 2 do not inherit close-on-exec, so they survive execve while the
        // original descriptors close.
        if (dup2(started.outFile, 1) < 0 || dup2(started.errFile, 2) < 0) _exit(125);
        launch.inChild();
    }
    started.pid = pid;
    if (pid > 0) started.exitWatch = watchExit(pid);
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options) {
    Launch launch(program, arguments, options);
    if (options.terminal) return runOnTerminal(launch, options);
    StartedProgram started;
    launchInto(started, launch, options);
    return signalAndWait(started, 0);
}

void startProgram(StartedProgram& started, const std::string& program, const std::vector<std::string>& arguments,
                  const RunOptions& options) {
    // May go away on return: the child has its own copy of this memory from the fork.
    Launch launch(program, arguments, options);
    launchInto(started, launch, options);
}

bool waitForFile(StartedProgram& started, const std::string& path) {
    while (access(path.c_str(), F_OK) != 0) {
        if (started.pid <= 0 || nowMs() >= started.deadlineMs) return false;
        // The program's end, or a short while: the file may come at any moment.
        if (endsBy(started.pid, started.exitWatch, nowMs() + 10)) return access(path.c_str(), F_OK) == 0;
    }
    return true;
}

ProgramRun signalAndWait(StartedProgram& started, int signalNumber) {
    ProgramRun run;
    if (started.pid <= 0) return run;
    if (signalNumber) kill(started.pid, signalNumber);
    finish(started.pid, started.exitWatch, started.deadlineMs, run);
    // Keeps the destructor from signalling a pid that is no longer ours, and makes a second call
    // return an empty run.
    started.pid = -1;
    run.out = readAll(started.outFile);
    run.err = readAll(started.errFile);
    // Comes after err is read from its file, which would otherwise overwrite the note.
    noteTimeOut(run);
    return run;
}

StartedProgram::~StartedProgram() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        int raw = 0;
        // SIGKILL cannot be caught, so this wait is short, and it leaves no zombie behind.
        waitpid(pid, &raw, 0);
    }
    closeFd(outFile);
    closeFd(errFile);
    closeFd(exitWatch);
}
