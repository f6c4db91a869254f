// The settings file of the controls: keys moved to other players' actions, pads to other players.
//   player1 jump = rctrl        (one or more key names, as in key scripts)
//   pad1 = player2              (the first pad connected drives player 2; "none" drives nobody)
#include "layer/controls.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "layer/file_places.h"
#include "layer/key_map.h"
#include "layer/pads.h"
#include "layer/scan_codes.h"

// One row per player, one column per PlayerAction in the order of the enum. applyControlsText
// looks these values up in the key table to find which keys do an action now.
const uint8_t PlayerActionEntries[3][ActionCount] = {
    {Scan::Left, Scan::Right, Scan::Up, Scan::Down, Scan::Enter, Scan::Backspace},
    {Scan::A, Scan::D, Scan::W, Scan::S, Scan::Tab, Scan::Grave},
    {Scan::J, Scan::L, Scan::I, Scan::K, Scan::B, Scan::N},
};

namespace {

// The size of SDL's scancode range (SDL_NUM_SCANCODES).
constexpr int ScancodeCount = 512;
// Indexed by PlayerAction, so the order must follow the enum. The same words are matched in the
// settings file and printed in the messages.
const char* const ActionNames[ActionCount] = {"left", "right", "up", "down", "jump", "fire"};

// The entry held by each SDL scancode, 0 for none. Several keys may hold the same entry.
uint8_t entries[ScancodeCount];
// Lets entryForScancode fill the table on first use when no settings were loaded before it.
bool ready = false;

// Overwrites the whole key table and every pad slot, so nothing from earlier settings survives.
// The first three pads drive players 0 to 2, the others get -1, nobody.
void defaults() {
    for (int sc = 0; sc < ScancodeCount; sc++) entries[sc] = set1ForScancode(sc).code;
    for (int slot = 0; slot < PadSlots; slot++) setPadPlayer(slot, slot < 3 ? slot : -1);
    ready = true;
}

// The carriage return is in the set so that files with CRLF line ends read the same. A string of
// blanks alone gives the empty one.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Runs of blanks count as one separator, so no empty word comes out; an empty string gives an
// empty list.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < s.size()) {
        const size_t a = s.find_first_not_of(" \t", pos);
        if (a == std::string::npos) break;
        size_t b = s.find_first_of(" \t", a);
        if (b == std::string::npos) b = s.size();
        out.push_back(s.substr(a, b - a));
        pos = b;
    }
    return out;
}

// "player2" -> 1; -1 when it is not a player's name.
int playerIndex(const std::string& word) {
    // The size is tested first, which makes word[6] valid. "player3" gives 2, while "player4" and
    // "player12" give -1.
    if (word.size() == 7 && word.compare(0, 6, "player") == 0 && word[6] >= '1' && word[6] <= '3') return word[6] - '1';
    return -1;
}

std::string actionLabel(int player, int action) {
    return "player" + std::to_string(player + 1) + " " + ActionNames[action];
}

}  // namespace

uint8_t entryForScancode(int scancode) {
    if (!ready) defaults();
    if (scancode < 0 || scancode >= ScancodeCount) return 0;
    return entries[scancode];
}

void resetControls() { defaults(); }

// Lines apply in file order, and each is checked in full before it changes anything, so a bad line
// leaves the keys and pads as the lines before it made them. Messages are added to problems, which
// is not cleared here.
void applyControlsText(const std::string& text, std::vector<std::string>& problems) {
    defaults();
    // Which line of this file gave a key its action, so that two actions never share one key.
    int givenBy[ScancodeCount];
    for (int& g : givenBy) g = -1;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack its newline.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        lineNumber++;
        // Cut before trimming, so a line holding just a remark becomes empty and is skipped
        // without a message. It still counts in lineNumber.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        line = trim(line);
        if (line.empty()) continue;
        auto bad = [&](const std::string& why) {
            problems.push_back("line " + std::to_string(lineNumber) + ": " + why);
        };
        // The first '=' divides the line; a further one stays in the right-hand part.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            bad("no '=' in '" + line + "'");
            continue;
        }
        const std::vector<std::string> left = words(line.substr(0, equals));
        const std::vector<std::string> right = words(line.substr(equals + 1));
        // The length test guards the index 3. "pad1" is slot 0 and "pad8" slot 7; "pad9" fails
        // here and ends in the general message below.
        if (left.size() == 1 && left[0].size() == 4 && left[0].compare(0, 3, "pad") == 0 && left[0][3] >= '1' &&
            left[0][3] <= '8') {
            const int slot = left[0][3] - '1';
            if (right.size() != 1 || (right[0] != "none" && playerIndex(right[0]) < 0)) {
                bad("a pad drives player1, player2, player3 or none");
                continue;
            }
            setPadPlayer(slot, right[0] == "none" ? -1 : playerIndex(right[0]));
            continue;
        }
        if (left.size() != 2 || playerIndex(left[0]) < 0) {
            bad("expected 'playerN ACTION = KEY...' or 'padN = playerN', not '" + trim(line.substr(0, equals)) + "'");
            continue;
        }
        const int player = playerIndex(left[0]);
        int action = -1;
        for (int a = 0; a < ActionCount; a++)
            if (left[1] == ActionNames[a]) action = a;
        if (action < 0) {
            bad("unknown action '" + left[1] + "' (left, right, up, down, jump, fire)");
            continue;
        }
        if (right.empty()) {
            bad("no key given for " + actionLabel(player, action));
            continue;
        }
        // Keys are collected first and entered in the table after the whole list has passed, so
        // one unknown name rejects the line without half applying it.
        std::vector<int> keys;
        std::string why;
        for (const std::string& name : right) {
            const int sc = scancodeForKeyName(name);
            if (sc < 0 || sc >= ScancodeCount) {
                why = "unknown key '" + name + "'";
                break;
            }
            // The earlier line keeps the key. givenBy is filled after this loop, so a key named
            // twice on one line passes and is just set twice.
            if (givenBy[sc] >= 0) {
                why = "key '" + name + "' was given an action on line " + std::to_string(givenBy[sc]);
                break;
            }
            keys.push_back(sc);
        }
        if (!why.empty()) {
            bad(why);
            continue;
        }
        // The action's old keys no longer do it; the named ones do (and nothing else).
        const uint8_t entry = PlayerActionEntries[player][action];
        // Keys given by an earlier line are spared, so two lines for one action add up. They are
        // also spared when the action they now do is being moved: after "player1 fire = enter",
        // the line "player1 fire = b" leaves both keys firing. Keys still holding the entry by
        // default lose it, however many there are.
        for (int sc = 0; sc < ScancodeCount; sc++)
            if (entries[sc] == entry && givenBy[sc] < 0) entries[sc] = 0;
        for (int sc : keys) {
            entries[sc] = entry;
            givenBy[sc] = lineNumber;
        }
    }
}

std::string controlsFilePath() {
    // An unset variable is passed on as the empty string, which playerConfigFolderOf treats as not
    // given.
    const char* config = getenv("XDG_CONFIG_HOME");
    const char* home = getenv("HOME");
    const std::string folder = playerConfigFolderOf(config ? config : "", home ? home : "");
    return folder.empty() ? "" : folder + "/controls.conf";
}

void loadControlsFile(const char* programName) {
    // Done before anything can fail, so each early return below leaves a complete set of default
    // keys and pads.
    defaults();
    const std::string path = controlsFilePath();
    if (path.empty()) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // No file is the usual case: the game's own keys.
        if (errno != ENOENT)
            fprintf(stderr, "%s: cannot read %s (%s); the game's own keys stand\n", programName, path.c_str(),
                    strerror(errno));
        return;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read that broke off may have left part of the text; none of it is applied.
    if (in.bad()) {
        fprintf(stderr, "%s: cannot read %s; the game's own keys stand\n", programName, path.c_str());
        return;
    }
    std::vector<std::string> problems;
    applyControlsText(text, problems);
    for (const std::string& p : problems)
        fprintf(stderr, "%s: %s: %s; line ignored\n", programName, path.c_str(), p.c_str());
}
