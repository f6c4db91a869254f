#include "helpview/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <deque>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "helpview/keys.h"
#include "helpview/state.h"

namespace helpview {

namespace {

// The signals that end the viewer; each gives the terminal back first. SIGQUIT
// is among them for a kill from elsewhere, since its key is off.
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// How long an Esc waits for the rest of an escape sequence. Sequences from a
// terminal arrive together; a person cannot type the next byte this fast.
constexpr int EscapeWaitMs = 75;

termios savedMode;
termios rawMode;
volatile std::sig_atomic_t terminalOpen = 0;
volatile std::sig_atomic_t resized = 0;

extern "C" void onResize(int) { resized = 1; }

// Leave the alternate screen with normal colours and a visible cursor.
constexpr char RestoreScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

// A flushing mode change waits for the output to drain, and another signal (a resize) may cut that wait short.
int setMode(const termios& mode) {
    int result;
    do result = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &mode);
    while (result != 0 && errno == EINTR);
    return result;
}

void restoreFromHandler() {
    if (!terminalOpen) return;
    terminalOpen = 0;
    // Only async-signal-safe calls here.
    const int savedErrno = errno;
    ssize_t ignored = ::write(STDOUT_FILENO, RestoreScreen, sizeof RestoreScreen - 1);
    (void)ignored;
    setMode(savedMode);
    errno = savedErrno;
}

extern "C" void onSignal(int signal) {
    restoreFromHandler();
    // End the way the signal would have ended us.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Alternate screen, black and cleared.
constexpr char EnterScreen[] = "\x1b[?1049h\x1b[0m\x1b[2J\x1b[H";

// A stop sent from elsewhere (its key is off): give the terminal back while
// stopped, take it again when continued and have the screen drawn anew.
extern "C" void onStop(int) {
    const int savedErrno = errno;
    const bool wasOpen = terminalOpen;
    restoreFromHandler();
    ::kill(::getpid(), SIGSTOP);
    // Continued.
    if (wasOpen && setMode(rawMode) == 0) {
        ssize_t ignored = ::write(STDOUT_FILENO, EnterScreen, sizeof EnterScreen - 1);
        (void)ignored;
        terminalOpen = 1;
        resized = 1;
    }
    errno = savedErrno;
}

std::deque<int> pendingCodes;
std::uint8_t inputBytes[64];
std::size_t inputLength = 0;

// Reads what is waiting, or waits up to timeoutMs (-1: for ever). False at the
// end of input.
bool fillInput(int timeoutMs, bool* timedOut) {
    *timedOut = false;
    if (inputLength == sizeof inputBytes) return true;
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        const int r = ::poll(&pfd, 1, timeoutMs);
        if (r < 0 && errno == EINTR) {
            if (resized) {
                *timedOut = true;  // let the caller look at the new size
                return true;
            }
            continue;
        }
        if (r < 0) return false;
        if (r == 0) {
            *timedOut = true;
            return true;
        }
        break;
    }
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, inputBytes + inputLength, sizeof inputBytes - inputLength);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        inputLength += static_cast<std::size_t>(got);
        return true;
    }
}

}  // namespace

TerminalCheck checkTerminal(int* columns, int* rows) {
    *columns = 0;
    *rows = 0;
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return TerminalCheck::NotATerminal;
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return TerminalCheck::NotATerminal;
    *columns = ws.ws_col;
    *rows = ws.ws_row;
    if (ws.ws_col < Columns || ws.ws_row < Rows) return TerminalCheck::TooSmall;
    return TerminalCheck::Ok;
}

bool openTerminal() {
    if (::tcgetattr(STDIN_FILENO, &savedMode) != 0) return false;
    termios raw = savedMode;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    // Ctrl-C still interrupts (and the handler gives the terminal back); the
    // suspend and quit keys are off and arrive as keys 26 and 28, as on the PC.
    raw.c_lflag |= ISIG;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
#ifdef VDSUSP
    raw.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int s : EndingSignals) ::sigaction(s, &action, nullptr);
    struct sigaction resize {};
    resize.sa_handler = onResize;
    sigemptyset(&resize.sa_mask);
    ::sigaction(SIGWINCH, &resize, nullptr);
    struct sigaction stop {};
    stop.sa_handler = onStop;
    sigemptyset(&stop.sa_mask);
    for (int s : EndingSignals) sigaddset(&stop.sa_mask, s);
    ::sigaction(SIGTSTP, &stop, nullptr);

    rawMode = raw;
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) return false;
    terminalOpen = 1;
    writeTerminal(EnterScreen);
    return true;
}

void closeTerminal() {
    sigset_t block, old;
    sigemptyset(&block);
    for (int s : EndingSignals) sigaddset(&block, s);
    sigaddset(&block, SIGTSTP);
    ::sigprocmask(SIG_BLOCK, &block, &old);
    restoreFromHandler();
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void writeTerminal(std::string_view text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

int readKeyCode() {
    while (pendingCodes.empty()) {
        if (resized) {
            resized = 0;
            return KeyResized;
        }
        bool timedOut = false;
        if (inputLength == 0) {
            if (!fillInput(-1, &timedOut)) return KeyInputEnded;
            if (timedOut) continue;  // woken by a resize
        }
        DecodedKey key = decodeKey(inputBytes, inputLength, true);
        if (key.consumed == 0) {
            // Perhaps the start of a sequence: wait briefly for the rest.
            if (inputLength < sizeof inputBytes) {
                const bool more = fillInput(EscapeWaitMs, &timedOut);
                if (more && !timedOut) continue;
            }
            key = decodeKey(inputBytes, inputLength, false);
        }
        std::memmove(inputBytes, inputBytes + key.consumed, inputLength - key.consumed);
        inputLength -= key.consumed;
        for (int i = 0; i < key.count; ++i) pendingCodes.push_back(key.codes[i]);
    }
    const int code = pendingCodes.front();
    pendingCodes.pop_front();
    return code;
}

void sleepMilliseconds(int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

}  // namespace helpview
