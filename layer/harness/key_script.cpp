// Key scripts: "TIME down KEY", "TIME up KEY", "TIME tap KEY", "TIME type TEXT"; pads: "TIME pad N
// connect", "TIME pad N disconnect", "TIME pad N down|up|tap BUTTON", "TIME pad N axis AXIS VALUE";
// "TIME pause", "TIME resume". TIME may be "+MS".
#include "layer/harness/key_script.h"

#include <algorithm>

#include "codepage/cp437.h"
#include "layer/harness/whole_number.h"
#include "layer/key_map.h"
#include "layer/pads.h"

namespace {

// Turns script text into a list of input events ordered by time. Each line loses its comment, then
// is cut from the front word by word: time, action, arguments. The events gather in a temporary
// list that is sorted and copied out once the last line has parsed, so a bad line leaves the
// caller's list as it was.
constexpr uint32_t TapLengthMs = 50;
// Longer than a tap, so each typed key is up 10 ms before the next goes down; a doubled letter
// thus gives two separate presses.
constexpr uint32_t TypeSpacingMs = 60;

// A whole number in range, with an optional sign.
bool parseInt(const std::string& text, int low, int high, int& value) {
    // A sign counts only when something follows it, so a lone "-" reaches the digit check and
    // fails there. Empty text fails on the next line.
    size_t i = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // Seven characters at most keep v at 9999999 or below, so the sum can't overflow before the
    // range check.
    if (i == text.size() || text.size() > 7) return false;
    long v = 0;
    for (; i < text.size(); i++) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    if (text[0] == '-') v = -v;
    if (v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
}

// A time of at most ten digits, up to the end of the 32-bit clock.
bool parseMs(const std::string& text, uint32_t& value) {
    // Ten digits can still exceed 32 bits (4294967295 is the largest that fits), hence the limit
    // passed along as well.
    uint64_t v = 0;
    if (text.size() > 10 || !parseWholeNumber(text, 0xFFFFFFFFu, v)) return false;
    value = static_cast<uint32_t>(v);
    return true;
}

// Cuts the next blank-separated word off the front of rest.
std::string nextWord(std::string& rest) {
    size_t start = rest.find_first_not_of(" \t");
    if (start == std::string::npos) {
        // An empty word is how callers learn that the line has ended. Otherwise rest keeps its
        // leading blanks, which the next call skips.
        rest.clear();
        return {};
    }
    size_t end = rest.find_first_of(" \t", start);
    std::string word = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    rest = end == std::string::npos ? std::string() : rest.substr(end);
    return word;
}

// A comment starts at a '#' at the start of the line or after a blank, so "type a#b" still types '#'.
// Times, actions and key names hold no '#': on every other line it starts a comment wherever it
// stands ("100 tap a# first jump").
std::string stripComment(const std::string& line) {
    std::string kept = line;
    for (size_t i = 0; i < line.size(); i++)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            kept = line.substr(0, i);
            break;
        }
    // The action decides which comment rule holds, so it is read from a copy and kept stays whole.
    // "100 type a#b #c" gives "100 type a#b ", while "100 tap a#b" gives "100 tap a".
    std::string words = kept;
    nextWord(words);  // the time
    if (nextWord(words) == "type") return kept;
    return kept.substr(0, kept.find('#'));
}

}  // namespace

bool parseKeyScript(const std::string& text, std::vector<KeyScriptEvent>& events, int& badLine,
                    std::string& reason) {
    struct Timed {
        KeyScriptEvent event;
        size_t order;
    };
    std::vector<Timed> timed;
    uint32_t previousTime = 0;
    int lineNumber = 0;
    size_t pos = 0;
    // Returns false so that a caller can report and leave in one statement; lineNumber already
    // counts the current line.
    auto fail = [&](const std::string& why) {
        badLine = lineNumber;
        reason = why;
        return false;
    };
    auto add = [&](uint32_t at, int scancode, bool down, int character) {
        timed.push_back({{at, scancode, down, character}, timed.size()});
    };
    // The <= lets a last line without a newline, or an empty text, take its turn; pos is then set
    // past the end to stop the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() + 1 : end + 1;
        lineNumber++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string rest = stripComment(line);
        std::string timeWord = nextWord(rest);
        if (timeWord.empty()) continue;
        uint32_t at = 0;
        // Relative to the time of the previous script line, not to the last event it made: after
        // "100 type abc", whose keys go down at 100, 160 and 220, "+10" means 110.
        if (timeWord[0] == '+') {
            uint32_t delta = 0;
            if (!parseMs(timeWord.substr(1), delta)) return fail("bad time '" + timeWord + "'");
            // Compared by subtraction, because the sum itself could wrap round to a small time.
            if (delta > 0xFFFFFFFFu - previousTime) return fail("time too large");
            at = previousTime + delta;
        } else if (!parseMs(timeWord, at)) {
            return fail("bad time '" + timeWord + "'");
        }
        previousTime = at;
        std::string action = nextWord(rest);
        if (action == "type") {
            size_t start = rest.find_first_not_of(" \t");
            // Blanks inside the text are typed; those before and after it are dropped.
            std::string typed = start == std::string::npos ? std::string() : rest.substr(start);
            while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t')) typed.pop_back();
            if (typed.empty()) return fail("nothing to type");
            size_t p = 0;
            uint32_t t = at;
            while (p < typed.size()) {
                uint32_t cp = nextUtf8(typed, p);
                int c = unicodeToCp437(cp);
                if (c < 0) return fail("character not in code page 437");
                bool shift = false;
                int scancode = scancodeForCharacter(static_cast<uint8_t>(c), shift);
                // The press carries the character, the release -1, and no shift key event is
                // added. "100 type ab" gives a down at 100 and up at 150, then b down at 160 and
                // up at 210.
                add(t, scancode, true, c);
                add(t + TapLengthMs, scancode, false, -1);
                t += TypeSpacingMs;
            }
            continue;
        }
        if (action == "pause" || action == "resume") {
            if (!nextWord(rest).empty()) return fail("unexpected text after '" + action + "'");
            KeyScriptEvent e{at, -1, false, -1};
            // Marks an event to be read from its event member; scancode and character stay at -1.
            e.other = true;
            e.event.kind = action == "pause" ? InputEvent::PauseOn : InputEvent::PauseOff;
            timed.push_back({e, timed.size()});
            continue;
        }
        if (action == "pad") {
            int pad = 0;
            const std::string padWord = nextWord(rest);
            if (!parseInt(padWord, 1, 99, pad)) return fail("bad pad number '" + padWord + "' (1 to 99)");
            const std::string what = nextWord(rest);
            auto addPad = [&](uint32_t t, InputEvent::Kind kind, int control, int value) {
                KeyScriptEvent e{t, -1, false, -1};
                e.other = true;
                e.event.kind = kind;
                e.event.pad = pad;
                e.event.control = control;
                e.event.value = value;
                timed.push_back({e, timed.size()});
            };
            if (what == "connect" || what == "disconnect") {
                addPad(at, what == "connect" ? InputEvent::PadAdded : InputEvent::PadRemoved, 0, 0);
            } else if (what == "down" || what == "up" || what == "tap") {
                const std::string name = nextWord(rest);
                const int button = padButtonForName(name);
                if (button < 0) return fail(name.empty() ? "missing button name" : "unknown button '" + name + "'");
                // A tap passes both tests, so it adds a press at its own time and a release 50 ms
                // later.
                if (what != "up") addPad(at, InputEvent::PadPress, button, 0);
                if (what != "down") addPad(what == "tap" ? at + TapLengthMs : at, InputEvent::PadRelease, button, 0);
            } else if (what == "axis") {
                const std::string name = nextWord(rest);
                const int axis = padAxisForName(name);
                if (axis < 0) return fail(name.empty() ? "missing axis name" : "unknown axis '" + name + "'");
                const std::string valueWord = nextWord(rest);
                int value = 0;
                if (!parseInt(valueWord, -32768, 32767, value))
                    return fail("bad axis value '" + valueWord + "' (-32768 to 32767)");
                addPad(at, InputEvent::PadAxisMove, axis, value);
            } else {
                return fail(what.empty() ? "missing pad action" : "unknown pad action '" + what + "'");
            }
            // One check serves all the pad actions. The event is already in the temporary list by
            // now, but a failure discards that list.
            if (!nextWord(rest).empty()) return fail("unexpected text at the end of the pad event");
            continue;
        }
        // Tested before the key name is read, so that a mistyped action is reported as such and
        // not as a missing or unknown key.
        if (action != "down" && action != "up" && action != "tap")
            return fail(action.empty() ? "missing action" : "unknown action '" + action + "'");
        std::string keyName = nextWord(rest);
        if (keyName.empty()) return fail("missing key name");
        int scancode = scancodeForKeyName(keyName);
        if (scancode < 0) return fail("unknown key '" + keyName + "'");
        if (!nextWord(rest).empty()) return fail("unexpected text after the key name");
        if (action == "down") {
            add(at, scancode, true, -1);
        } else if (action == "up") {
            add(at, scancode, false, -1);
        } else {
            add(at, scancode, true, -1);
            add(at + TapLengthMs, scancode, false, -1);
        }
    }
    // Needed even when the script's lines are in order, since releases lie ahead of their line's
    // time: "100 tap a" then "120 down b" puts b's press before a's release at 150. The sort must
    // be stable: with "100 tap a" then "150 down a", the release was added first and has to stay
    // before the new press at the same time.
    std::stable_sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) {
        return a.event.atMs < b.event.atMs;
    });
    events.clear();
    for (const Timed& t : timed) events.push_back(t.event);
    return true;
}
