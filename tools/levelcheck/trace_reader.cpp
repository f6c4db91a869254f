/*
 * Reads a trace line by line into frames and groups the frames into runs of one level. Parser
 * turns a line into a Json tree by recursive descent, and parseTraceLine picks the required and
 * optional fields out of it. readTrace does this for a whole file and stops at the first bad line.
 * segmentsOf then needs the frames in file order, and findSegment builds the segments anew on each
 * call.
 */
#include "tools/levelcheck/trace_reader.h"

#include <cstdlib>
#include <fstream>

namespace {

// A JSON value as the trace writes them: numbers, strings, arrays and objects.
struct Json {
    // Literal only marks a value not parsed yet; the words true, false and null are not accepted
    // and make the parse fail.
    enum Kind { Number, String, Array, Object, Literal } kind = Literal;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> fields;

    // With a repeated key the first one wins. A value that is not an object has no fields, so each
    // lookup in it gives null.
    const Json* get(const char* key) const {
        for (const auto& [name, value] : fields)
            if (name == key) return &value;
        return nullptr;
    }
};

class Parser {
public:
    explicit Parser(const std::string& text) : s_(text) {}

    bool parse(Json& out) {
        if (!value(out)) return false;
        space();
        // Anything but white space after the value makes the line invalid.
        return at_ == s_.size();
    }

private:
    void space() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\r' || s_[at_] == '\n')) ++at_;
    }
    bool eat(char c) {
        space();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool string(std::string& out) {
        if (!eat('"')) return false;
        while (at_ < s_.size() && s_[at_] != '"') {
            // Steps over the backslash so that an escaped quote is taken as text and does not end
            // the string.
            if (s_[at_] == '\\' && at_ + 1 < s_.size()) ++at_;
            out += s_[at_++];
        }
        return eat('"');
    }
    bool value(Json& out) {
        space();
        if (at_ >= s_.size()) return false;
        const char c = s_[at_];
        if (c == '{') {
            out.kind = Json::Object;
            ++at_;
            // The empty object is handled first because the loop insists on a key, which also
            // makes a comma before the closing brace an error.
            if (eat('}')) return true;
            do {
                std::string key;
                Json v;
                if (!string(key) || !eat(':') || !value(v)) return false;
                out.fields.emplace_back(std::move(key), std::move(v));
            } while (eat(','));
            return eat('}');
        }
        if (c == '[') {
            out.kind = Json::Array;
            ++at_;
            if (eat(']')) return true;
            do {
                Json v;
                if (!value(v)) return false;
                out.items.push_back(std::move(v));
            } while (eat(','));
            return eat(']');
        }
        if (c == '"') {
            out.kind = Json::String;
            return string(out.text);
        }
        const char* begin = s_.c_str() + at_;
        char* end = nullptr;
        // The text from c_str() ends in a zero, so strtod stops there at the latest; an unmoved
        // `end` means there was no number.
        out.number = std::strtod(begin, &end);
        if (end == begin) return false;
        out.kind = Json::Number;
        at_ += static_cast<size_t>(end - begin);
        return true;
    }

    // Only a reference, so the text must outlive the parser.
    const std::string& s_;
    size_t at_ = 0;
};

// Leaves `out` untouched when the key is missing or not a number, so a caller's default stands for
// an optional field.
bool number(const Json& object, const char* key, double& out) {
    const Json* v = object.get(key);
    if (!v || v->kind != Json::Number) return false;
    out = v->number;
    return true;
}

bool leavesTheLevel(const std::string& outcome) { return outcome != "Continue"; }

}  // namespace

bool parseTraceLine(const std::string& line, TraceFrame& out, std::string& problem) {
    Json j;
    if (!Parser(line).parse(j) || j.kind != Json::Object) {
        problem = "not a JSON object";
        return false;
    }
    double t, frame, level;
    const Json* outcome = j.get("outcome");
    if (!number(j, "t", t) || !number(j, "frame", frame) || !number(j, "level", level) || !outcome ||
        outcome->kind != Json::String) {
        problem = "a trace line needs \"t\", \"frame\", \"level\" and \"outcome\"";
        return false;
    }
    // Clears what a reused frame held, above all its enemies. The failures above leave `out` as it
    // was, but a bad enemy below leaves it partly filled.
    out = TraceFrame{};
    out.t = static_cast<long>(t);
    out.frame = static_cast<long>(frame);
    out.level = static_cast<int>(level);
    out.outcome = outcome->text;
    if (double draws; number(j, "draws", draws)) out.draws = static_cast<long>(draws);
    if (const Json* list = j.get("enemies"); list && list->kind == Json::Array)
        for (const Json& e : list->items) {
            double kind = 0, direction = 0;
            TraceEnemy enemy;
            if (!number(e, "kind", kind) || !number(e, "x", enemy.x) || !number(e, "y", enemy.y)) {
                problem = "an enemy without \"kind\", \"x\" and \"y\"";
                return false;
            }
            // The result is ignored on purpose: without a direction the 0 set above remains.
            number(e, "direction", direction);
            enemy.kind = static_cast<int>(kind);
            enemy.direction = static_cast<int>(direction);
            out.enemies.push_back(enemy);
        }
    return true;
}

bool readTrace(const std::string& fileName, std::vector<TraceFrame>& frames, std::string& problem) {
    std::ifstream in(fileName);
    if (!in) {
        problem = "cannot read " + fileName;
        return false;
    }
    frames.clear();
    std::string line;
    // Blank lines are skipped but still counted, so the number in the message is the line's place
    // in the file.
    for (long n = 1; std::getline(in, line); ++n) {
        if (line.empty()) continue;
        TraceFrame f;
        std::string why;
        if (!parseTraceLine(line, f, why)) {
            problem = fileName + ", line " + std::to_string(n) + ": " + why;
            // The frames read before the bad line stay in `frames`.
            return false;
        }
        frames.push_back(std::move(f));
    }
    return true;
}

std::vector<TraceSegment> segmentsOf(const std::vector<TraceFrame>& frames) {
    std::vector<TraceSegment> segments;
    bool open = false;
    for (size_t i = 0; i < frames.size(); ++i) {
        const TraceFrame& f = frames[i];
        // A change of level closes the run before this frame, while an outcome other than
        // "Continue" closes it after its frame. Levels 3, 3, 3, 4 with LevelComplete on the second
        // frame give the runs 0..1, 2..2 and 3..3.
        if (open && segments.back().level != f.level) open = false;
        if (!open) {
            TraceSegment s;
            s.level = f.level;
            s.first = i;
            s.firstMs = f.t;
            s.drawsAtFirst = f.draws;
            segments.push_back(s);
            open = true;
        }
        TraceSegment& s = segments.back();
        if (i == s.first + 1) s.frameMs = f.t - s.firstMs;
        // Updated with every frame, so a run cut off by the end of the trace is complete as well.
        s.last = i;
        s.lastMs = f.t;
        s.outcome = f.outcome;
        if (leavesTheLevel(f.outcome)) open = false;
    }
    return segments;
}

bool findSegment(const std::vector<TraceFrame>& frames, int level, long afterMs, TraceSegment& out) {
    for (const TraceSegment& s : segmentsOf(frames))
        if (s.level == level && s.firstMs > afterMs) {
            out = s;
            return true;
        }
    return false;
}
