// Command-line parsing: every option is checked before anything starts, so a typo never half-runs the game.
#include "layer/harness/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "layer/harness/whole_number.h"

// Holds the help text and the parser that walks the arguments from left to right into a
// PlatformOptions. Each argument is split at "=" if it has one, then a chain of comparisons picks
// the option and small helpers fetch its value or word the error. The first error ends the parse,
// and options already stored stay stored. Rules that tie --peers and --port-file to the host role
// wait until the last argument is read. The help text is separate from the chain, so a new option
// has to be added to both.
const char* optionsHelpText() {
    return "Usage: dorvanto [options]\n"
           "  --headless           no window and no audio device; a virtual clock\n"
           "  --frame-cost MS      emulated cost of one frame copy (default 12, 0 = raw timing)\n"
           "  --square-pixels      show pixels square instead of 4:3\n"
           "  --fullscreen         start in full screen (Alt+Enter toggles)\n"
           "  --seed N             seed the random generator with N instead of the clock\n"
           "  --keys FILE          key script: TIME down|up|tap KEY, or TIME type TEXT\n"
           "  --shot MS:FILE.png   screenshot at the first wait at or after MS (repeatable)\n"
           "  --until MS           end the run at that time with exit status 3\n"
           "  --trace FILE         write one line per frame of play to FILE\n"
           "  --audio-out FILE.wav headless: write the music as 16-bit stereo WAV\n"
           "  --data DIR           read the game's data from DIR\n"
           "  --host [ADDR:]PORT   host a network game (PORT 0: any free port)\n"
           "  --peers N            players to wait for as host, 1 or 2 (default 1)\n"
           "  --join HOST:PORT     join a network game\n"
           "  --net-delay N        pump points between a key and its effect (default 6)\n"
           "  --port-file FILE     host: write the port listened on to FILE\n"
           "  --help, --version\n";
}

bool parseOptions(int argc, char** argv, PlatformOptions& options, std::string& error) {
    // The peer count is a plain number that can't show whether it was given, so this remembers it
    // for the check after the loop.
    bool peersGiven = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        std::string value;
        bool hasInlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            // Splits at the first "=", so a value may hold more of them: "--keys=a=b.txt" gives
            // "--keys" and "a=b.txt".
            size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInlineValue = true;
            }
        }
        // For options without a value: "--headless=1" is refused rather than taken as on or off.
        auto flag = [&](bool& target) {
            if (hasInlineValue) {
                error = "option " + arg + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        // Takes the next argument as it stands, even one that starts with "--", and moves i on so
        // that the loop doesn't read it as an option. "--keys=" counts as having a value, the
        // empty one, and leaves the next argument alone.
        auto takeValue = [&]() {
            if (hasInlineValue) return true;
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        auto badValue = [&]() {
            error = "bad value for " + arg + ": '" + value + "'";
            return false;
        };
        uint64_t number = 0;
        if (arg == "--headless") {
            if (!flag(options.headless)) return false;
        } else if (arg == "--square-pixels") {
            if (!flag(options.squarePixels)) return false;
        } else if (arg == "--fullscreen") {
            if (!flag(options.fullscreen)) return false;
        } else if (arg == "--help") {
            if (!flag(options.help)) return false;
        } else if (arg == "--version") {
            if (!flag(options.version)) return false;
        } else if (arg == "--frame-cost") {
            if (!takeValue()) return false;
            // The upper limit also keeps the number small enough for the cast to int.
            if (!parseWholeNumber(value, 1000, number)) return badValue();
            options.frameCostMs = static_cast<int>(number);
        } else if (arg == "--seed") {
            if (!takeValue()) return false;
            if (!parseWholeNumber(value, 0xFFFFFFFFu, number)) return badValue();
            // Kept apart from the number because 0 is a seed that can be asked for.
            options.hasSeed = true;
            options.seed = static_cast<uint32_t>(number);
        } else if (arg == "--until") {
            if (!takeValue()) return false;
            if (!parseWholeNumber(value, 0xFFFFFFFFu, number)) return badValue();
            options.hasUntil = true;
            options.untilMs = static_cast<uint32_t>(number);
        } else if (arg == "--shot") {
            if (!takeValue()) return false;
            // The first colon ends the time, so the file name may hold others: "1500:a:b.png"
            // means 1500 and "a:b.png". Nothing after the colon is a bad value.
            size_t colon = value.find(':');
            if (colon == std::string::npos || colon + 1 >= value.size() ||
                !parseWholeNumber(value.substr(0, colon), 0xFFFFFFFFu, number))
                return badValue();
            options.shots.push_back({static_cast<uint32_t>(number), value.substr(colon + 1)});
        } else if (arg == "--keys" || arg == "--trace" || arg == "--audio-out" || arg == "--data") {
            if (!takeValue()) return false;
            if (value.empty()) return badValue();
            // The last case has no test of its own: a name added to the condition above without a
            // case here would land in audioOutFile.
            std::string& target = arg == "--keys"    ? options.keysFile
                                  : arg == "--trace" ? options.traceFile
                                  : arg == "--data"  ? options.dataFolder
                                                     : options.audioOutFile;
            target = value;
        } else if (arg == "--host" || arg == "--join") {
            if (!takeValue()) return false;
            // Once a role is set this refuses any further --host or --join, the same one given
            // twice included.
            if (options.net.role != NetOptions::Alone) {
                error = "give only one of --host and --join";
                return false;
            }
            // The last colon splits off the port, so an address may hold colons itself. Without a
            // colon the whole value is the port.
            const size_t colon = value.rfind(':');
            const std::string portText = colon == std::string::npos ? value : value.substr(colon + 1);
            const std::string address = colon == std::string::npos ? std::string() : value.substr(0, colon);
            const bool host = arg == "--host";
            // Port 0 and a missing address are allowed for the host alone: "--host 7000" passes,
            // "--join 7000" doesn't. A colon with nothing before it, as in ":7000", fails for
            // both.
            if (!parseWholeNumber(portText, 65535, number) || (!host && (number == 0 || address.empty())) ||
                (colon != std::string::npos && address.empty()))
                return badValue();
            options.net.role = host ? NetOptions::Host : NetOptions::Join;
            options.net.address = address;
            options.net.port = static_cast<int>(number);
        } else if (arg == "--peers") {
            if (!takeValue()) return false;
            // parseWholeNumber is given only the upper limit, so 0 has to be turned away here.
            if (!parseWholeNumber(value, 2, number) || number < 1) return badValue();
            options.net.peers = static_cast<int>(number);
            peersGiven = true;
        } else if (arg == "--net-delay") {
            if (!takeValue()) return false;
            if (!parseWholeNumber(value, 1000, number) || number < 1) return badValue();
            options.net.delay = static_cast<int>(number);
        } else if (arg == "--port-file") {
            if (!takeValue()) return false;
            if (value.empty()) return badValue();
            options.net.portFile = value;
        } else {
            // Quotes argv[i], not arg, which has lost any "=value" part by now.
            error = "unknown option '" + std::string(argv[i]) + "' (see --help)";
            return false;
        }
    }
    // Only after the loop is the role final, since --peers may stand before --host. If both
    // options are misplaced, the message names --peers.
    if (options.net.role != NetOptions::Host && (peersGiven || !options.net.portFile.empty())) {
        error = std::string(peersGiven ? "--peers" : "--port-file") + " is for the host of a network game (--host)";
        return false;
    }
    return true;
}
