#include "tools/pictures/compiler.h"

#include <cctype>
#include <map>
#include <optional>
#include <utility>

#include "tools/pictures/fixed_colours.h"
#include "tools/pictures/paints.h"
#include "tools/pictures/picture_rules.h"
#include "tools/pictures/shapes.h"
#include "tools/pictures/text_font.h"

namespace {

// A statement that cannot be carried out; the message is reported with its source line.
struct Refusal {
    std::string message;
};

struct ColourName {
    int first = 0;
    int count = 1;
    bool ramp = false;
    std::string where;
};

enum class Layer { Back, Solid };

struct Compiler {
    CompiledPicture& out;
    const std::vector<SourceLine>& lines;
    bool started = false;  // a palette or drawing statement has been seen
    Layer layer = Layer::Back;
    std::map<std::string, ColourName> names;
    std::map<std::string, int> variables;
    bool declared[256] = {};
    std::string declaredWhere[256];
    std::vector<ZoneRecord> zones;
    std::vector<MarkerRecord> markers;
    int offsetX = 0, offsetY = 0;
    const SourceLine* current = nullptr;

    Compiler(CompiledPicture& o, const std::vector<SourceLine>& l) : out(o), lines(l) {}

    // ---- words -------------------------------------------------------------------------

    const std::string& word(size_t i) const {
        if (i >= current->words.size()) throw Refusal{"'" + current->words[0] + "' needs more values"};
        return current->words[i];
    }
    size_t wordCount() const { return current->words.size(); }

    void expectWords(size_t least, size_t most, const char* usage) const {
        if (wordCount() < least || wordCount() > most)
            throw Refusal{std::string("expected: ") + usage};
    }

    int number(const std::string& text) const {
        // Sums, differences, products and quotients of integers and 'let' values, left to
        // right with * and / before + and -; no spaces inside.
        size_t pos = 0;
        auto fail = [&]() -> Refusal { return Refusal{"'" + text + "' is not a number"}; };
        auto term = [&]() -> long {
            bool negative = false;
            while (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
                if (text[pos] == '-') negative = !negative;
                ++pos;
            }
            long v = 0;
            if (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
                while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
                    v = v * 10 + (text[pos] - '0');
                    if (v > 1000000) throw fail();
                    ++pos;
                }
            } else if (pos < text.size() && (std::isalpha(static_cast<unsigned char>(text[pos])) || text[pos] == '_')) {
                size_t start = pos;
                while (pos < text.size() && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_')) ++pos;
                const std::string name = text.substr(start, pos - start);
                auto it = variables.find(name);
                if (it == variables.end()) throw Refusal{"'" + name + "' has no value (set it with 'let')"};
                v = it->second;
            } else {
                throw fail();
            }
            return negative ? -v : v;
        };
        auto product = [&]() -> long {
            long v = term();
            while (pos < text.size() && (text[pos] == '*' || text[pos] == '/')) {
                const char op = text[pos++];
                const long r = term();
                if (op == '*') {
                    v *= r;
                } else {
                    if (r == 0) throw Refusal{"'" + text + "' divides by zero"};
                    v /= r;
                }
                if (v > 1000000 || v < -1000000) throw fail();
            }
            return v;
        };
        if (text.empty()) throw fail();
        long v = product();
        while (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            const char op = text[pos++];
            const long r = product();
            v = op == '+' ? v + r : v - r;
            if (v > 1000000 || v < -1000000) throw fail();
        }
        if (pos != text.size()) throw fail();
        return static_cast<int>(v);
    }

    int numberAt(size_t i) const { return number(word(i)); }
    int xAt(size_t i) const { return numberAt(i) + offsetX; }
    int yAt(size_t i) const { return numberAt(i) + offsetY; }

    int positiveAt(size_t i, const char* what) const {
        const int v = numberAt(i);
        if (v < 1) throw Refusal{std::string(what) + " must be at least 1, not " + std::to_string(v)};
        return v;
    }

    static bool validName(const std::string& n) {
        if (n.empty() || !(std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_')) return false;
        for (char c : n)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
        return true;
    }

    static Rgb parseRgb(const std::string& text) {
        Rgb rgb;
        int parts[3];
        size_t pos = 0;
        for (int k = 0; k < 3; ++k) {
            size_t end = text.find(',', pos);
            if ((k < 2) != (end != std::string::npos)) throw Refusal{"'" + text + "' is not a colour value R,G,B"};
            const std::string part = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            if (part.empty() || part.size() > 3) throw Refusal{"'" + text + "' is not a colour value R,G,B"};
            int v = 0;
            for (char c : part) {
                if (!std::isdigit(static_cast<unsigned char>(c))) throw Refusal{"'" + text + "' is not a colour value R,G,B"};
                v = v * 10 + (c - '0');
            }
            if (v > 255) throw Refusal{"'" + text + "': each of R,G,B is 0..255"};
            parts[k] = v;
            pos = end + 1;
        }
        rgb.red = static_cast<uint8_t>(parts[0]);
        rgb.green = static_cast<uint8_t>(parts[1]);
        rgb.blue = static_cast<uint8_t>(parts[2]);
        return rgb;
    }

    // ---- colours -----------------------------------------------------------------------

    std::string describe(int index) const {
        for (const auto& [name, c] : names)
            if (index >= c.first && index < c.first + c.count)
                return std::to_string(index) + " (" + name + (c.ramp ? "." + std::to_string(index - c.first) : "") + ")";
        if (index >= 0 && index <= 15) return std::to_string(index) + " (" + StandardColours[index].name + ")";
        return std::to_string(index);
    }

    int colourRef(const std::string& text) const {
        if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
            const int v = number(text);
            if (v < 0 || v > 255) throw Refusal{"colour " + text + " is outside 0..255"};
            return v;
        }
        const size_t dot = text.find('.');
        const std::string base = text.substr(0, dot);
        for (const NamedIndex& s : StandardColours)
            if (base == s.name && dot == std::string::npos) return s.index;
        if (findZone(base)) throw Refusal{"'" + base + "' is a special zone: draw it with 'zone " + base + " ...'"};
        auto it = names.find(base);
        if (it == names.end()) throw Refusal{"no colour is named '" + base + "'"};
        const ColourName& c = it->second;
        if (dot == std::string::npos) {
            if (c.ramp) throw Refusal{"'" + base + "' is a ramp: pick one of its colours as " + base + ".0 .. " + base + "." + std::to_string(c.count - 1)};
            return c.first;
        }
        if (!c.ramp) throw Refusal{"'" + base + "' is a single colour, not a ramp"};
        const int k = number(text.substr(dot + 1));
        if (k < 0 || k >= c.count)
            throw Refusal{"'" + text + "': ramp " + base + " has colours 0.." + std::to_string(c.count - 1)};
        return c.first + k;
    }

    std::vector<int> rampRef(const std::string& text) const {
        const size_t dot = text.find('.');
        const std::string base = text.substr(0, dot);
        auto it = names.find(base);
        if (it == names.end() || !it->second.ramp) {
            if (dot == std::string::npos && it != names.end()) return {it->second.first};
            throw Refusal{"no ramp is named '" + base + "'"};
        }
        const ColourName& c = it->second;
        int from = 0, to = c.count - 1;
        if (dot != std::string::npos) {
            const std::string range = text.substr(dot + 1);
            const size_t dash = range.find('-', 1);
            if (dash == std::string::npos) throw Refusal{"'" + text + "': name a part of a ramp as " + base + ".FROM-TO"};
            from = number(range.substr(0, dash));
            to = number(range.substr(dash + 1));
            if (from < 0 || to < 0 || from >= c.count || to >= c.count)
                throw Refusal{"'" + text + "': ramp " + base + " has colours 0.." + std::to_string(c.count - 1)};
        }
        std::vector<int> r;
        for (int k = from;; k += (to >= from ? 1 : -1)) {
            r.push_back(c.first + k);
            if (k == to) break;
        }
        return r;
    }

    void checkDrawable(int index) const {
        if (!out.levelPicture) {
            if (index > 15 && !declared[index] && !(out.levelPicture))
                throw Refusal{"colour " + std::to_string(index) + " has no palette entry (declare it with 'colour' or 'ramp')"};
            return;
        }
        const ColourClass c = classOfIndex(index);
        switch (c) {
            case ColourClass::Black: return;
            case ColourClass::Standard:
            case ColourClass::Solid:
                if (c == ColourClass::Solid && !declared[index])
                    throw Refusal{"colour " + std::to_string(index) + " has no palette entry (declare it with 'colour' or 'ramp')"};
                if (layer == Layer::Back)
                    throw Refusal{"solid colour " + describe(index) +
                                  " drawn in layer back: solid colours are drawn only after 'layer solid'"};
                return;
            case ColourClass::Background:
                if (!declared[index])
                    throw Refusal{"colour " + std::to_string(index) + " has no palette entry (declare it with 'colour' or 'ramp')"};
                if (layer == Layer::Solid)
                    throw Refusal{"background colour " + describe(index) +
                                  " drawn in layer solid: background colours are never solid (use 'layer back')"};
                return;
            case ColourClass::Slide: throw Refusal{"colour 120 is the slide: draw it with 'zone slide ...'"};
            case ColourClass::EnemyMarker: throw Refusal{"colour " + std::to_string(index) + " marks an enemy: place enemies with 'enemy KIND X Y'"};
            case ColourClass::StartMarker: throw Refusal{"colour " + std::to_string(index) + " marks a start: place it with 'start N X Y'"};
            case ColourClass::Special: throw Refusal{"colour " + std::to_string(index) + " is a special zone: draw it with 'zone NAME ...'"};
            case ColourClass::Spare: throw Refusal{"colour " + std::to_string(index) + " is reserved and not drawn"};
        }
    }

    Paint paintRef(const std::string& text) const {
        Paint p;
        const size_t colon = text.find(':');
        if (colon == std::string::npos) {
            p.colours.push_back(colourRef(text));
        } else {
            std::vector<std::string> parts;
            size_t pos = 0;
            while (true) {
                size_t end = text.find(':', pos);
                parts.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
                if (end == std::string::npos) break;
                pos = end + 1;
            }
            bool takesRamp = false;
            if (!paintKindByName(parts[0], p.kind, takesRamp)) throw Refusal{"'" + parts[0] + "' is not a pattern or material"};
            size_t next = 1;
            if (takesRamp) {
                if (parts.size() < 2) throw Refusal{"'" + text + "' needs a ramp: " + parts[0] + ":RAMP"};
                p.colours = rampRef(parts[1]);
                next = 2;
            } else {
                if (parts.size() < 3) throw Refusal{"'" + text + "' needs two colours: " + parts[0] + ":COLOUR:COLOUR"};
                p.colours = {colourRef(parts[1]), colourRef(parts[2])};
                next = 3;
            }
            if (parts.size() > next + 2) throw Refusal{"'" + text + "' has too many values"};
            const bool haveA = parts.size() > next, haveB = parts.size() > next + 1;
            if (haveA) p.a = number(parts[next]);
            if (haveB) p.b = number(parts[next + 1]);
            if (p.a < 0 || p.b < 0 || p.a > 64 || p.b > 64) throw Refusal{"'" + text + "': its numbers are 0..64"};
            applyPaintDefaults(p, haveA, haveB);
            if (p.kind == PaintKind::Dither && p.a > 16) throw Refusal{"'" + text + "': a dither level is 0..16"};
            if ((p.kind == PaintKind::HStripes || p.kind == PaintKind::VStripes || p.kind == PaintKind::Diagonal) && p.a + p.b == 0)
                throw Refusal{"'" + text + "': stripes need a width"};
        }
        for (int c : p.colours) checkDrawable(c);
        return p;
    }

    // ---- statements --------------------------------------------------------------------

    void begin() { started = true; }

    void pictureStatement() {
        expectWords(2, 2, "picture level|screen");
        if (started) throw Refusal{"'picture' comes before every colour and drawing statement"};
        if (word(1) == "level") out.levelPicture = true;
        else if (word(1) == "screen") out.levelPicture = false;
        else throw Refusal{"picture is 'level' or 'screen', not '" + word(1) + "'"};
        fillFixedPalette();
    }

    void fillFixedPalette() {
        for (int i = 0; i < 256; ++i) {
            Rgb rgb;
            out.palette[i] = fixedColour(i, out.levelPicture, rgb) ? rgb : Rgb{};
        }
    }

    void checkDeclarable(int index, const std::string& kind) {
        if (index < 0 || index > 255) throw Refusal{"palette index " + std::to_string(index) + " is outside 0..255"};
        if (index <= 15) throw Refusal{"colours 0..15 are the fixed standard colours and cannot be changed"};
        if (declared[index]) throw Refusal{"colour " + std::to_string(index) + " is already declared at " + declaredWhere[index]};
        if (!out.levelPicture) {
            if (kind != "solid" && kind != "back" && kind != "any") throw Refusal{"a colour is 'solid', 'back' or 'any', not '" + kind + "'"};
            return;
        }
        const ColourClass c = classOfIndex(index);
        if (kind == "solid") {
            if (c == ColourClass::Background)
                throw Refusal{"colour " + std::to_string(index) + " is a background colour (133..238) and cannot be declared solid"};
            if (c != ColourClass::Solid)
                throw Refusal{"solid colours are 16..127 (not 120, the slide); " + std::to_string(index) + " is " + classDescription(c)};
        } else if (kind == "back") {
            if (c == ColourClass::Solid || c == ColourClass::Standard)
                throw Refusal{"colour " + std::to_string(index) + " is solid in the game (1..127): background colours are 133..238"};
            if (c != ColourClass::Background)
                throw Refusal{"background colours are 133..238; " + std::to_string(index) + " is " + classDescription(c)};
        } else if (kind == "any") {
            throw Refusal{"'any' colours belong to screen pictures; a level colour is 'solid' or 'back'"};
        } else {
            throw Refusal{"a colour is 'solid' or 'back', not '" + kind + "'"};
        }
    }

    void declareName(const std::string& name, int first, int count, bool ramp) {
        if (!validName(name)) throw Refusal{"'" + name + "' is not a name (letters, digits, _)"};
        for (const NamedIndex& s : StandardColours)
            if (name == s.name) throw Refusal{"'" + name + "' is the name of a standard colour"};
        if (findZone(name)) throw Refusal{"'" + name + "' is the name of a special zone"};
        if (findEnemyKind(name)) throw Refusal{"'" + name + "' is the name of an enemy kind"};
        if (names.count(name)) throw Refusal{"'" + name + "' is already declared at " + names[name].where};
        names[name] = ColourName{first, count, ramp, where(*current)};
    }

    void colourStatement() {
        expectWords(5, 5, "colour solid|back NAME INDEX R,G,B");
        const int index = numberAt(3);
        checkDeclarable(index, word(1));
        const Rgb rgb = parseRgb(word(4));
        declareName(word(2), index, 1, false);
        declared[index] = true;
        declaredWhere[index] = where(*current);
        out.palette[index] = rgb;
        begin();
    }

    void rampStatement() {
        if (wordCount() < 7) throw Refusal{"expected: ramp solid|back NAME FIRST LAST R,G,B R,G,B [R,G,B ...]"};
        const int first = numberAt(3), last = numberAt(4);
        if (last <= first) throw Refusal{"a ramp runs from a lower index to a higher one"};
        const size_t stops = wordCount() - 5;
        if (stops > static_cast<size_t>(last - first + 1)) throw Refusal{"a ramp has no more stops than colours"};
        std::vector<Rgb> rgb;
        for (size_t i = 5; i < wordCount(); ++i) rgb.push_back(parseRgb(word(i)));
        for (int i = first; i <= last; ++i) checkDeclarable(i, word(1));
        declareName(word(2), first, last - first + 1, true);
        const int n = last - first + 1;
        for (int i = 0; i < n; ++i) {
            // Stops spread evenly over the ramp, straight lines between them.
            const double pos = static_cast<double>(i) * (stops - 1) / (n - 1);
            size_t s = static_cast<size_t>(pos);
            if (s >= stops - 1) s = stops - 2;
            const double t = pos - s;
            auto mix = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * t + 0.5); };
            out.palette[first + i] = Rgb{mix(rgb[s].red, rgb[s + 1].red), mix(rgb[s].green, rgb[s + 1].green),
                                         mix(rgb[s].blue, rgb[s + 1].blue)};
            declared[first + i] = true;
            declaredWhere[first + i] = where(*current);
        }
        begin();
    }

    void letStatement() {
        expectWords(3, 3, "let NAME VALUE");
        if (!validName(word(1))) throw Refusal{"'" + word(1) + "' is not a name (letters, digits, _)"};
        variables[word(1)] = numberAt(2);
    }

    void layerStatement() {
        expectWords(2, 2, "layer back|solid");
        if (!out.levelPicture) throw Refusal{"layers belong to level pictures; a screen picture has none"};
        if (word(1) == "back") layer = Layer::Back;
        else if (word(1) == "solid") layer = Layer::Solid;
        else throw Refusal{"layer is 'back' or 'solid', not '" + word(1) + "'"};
    }

    // Reads the shape whose name is words[at], with its values after it.
    Shape shapeAt(size_t at) {
        const std::string& s = word(at);
        const size_t n = wordCount() - at - 1;
        auto need = [&](size_t least, size_t most, const char* usage) {
            if (n < least || n > most) throw Refusal{std::string("expected: ") + usage};
        };
        if (s == "rect") {
            need(4, 4, "rect X Y W H");
            return rectShape(xAt(at + 1), yAt(at + 2), positiveAt(at + 3, "width"), positiveAt(at + 4, "height"));
        }
        if (s == "frame") {
            need(4, 5, "frame X Y W H [THICKNESS]");
            return frameShape(xAt(at + 1), yAt(at + 2), positiveAt(at + 3, "width"), positiveAt(at + 4, "height"),
                              n == 5 ? positiveAt(at + 5, "thickness") : 1);
        }
        if (s == "line") {
            need(4, 5, "line X1 Y1 X2 Y2 [THICKNESS]");
            return lineShape(xAt(at + 1), yAt(at + 2), xAt(at + 3), yAt(at + 4), n == 5 ? positiveAt(at + 5, "thickness") : 1);
        }
        if (s == "poly") {
            if (n < 6 || n % 2) throw Refusal{"expected: poly X1 Y1 X2 Y2 X3 Y3 [X Y ...] (three or more corners)"};
            std::vector<Point> points;
            for (size_t i = at + 1; i < wordCount(); i += 2) points.push_back({xAt(i), yAt(i + 1)});
            return polygonShape(points);
        }
        if (s == "ellipse") {
            need(4, 4, "ellipse CX CY RX RY");
            const int rx = numberAt(at + 3), ry = numberAt(at + 4);
            if (rx < 0 || ry < 0) throw Refusal{"an ellipse's radii are 0 or more"};
            return ellipseShape(xAt(at + 1), yAt(at + 2), rx, ry);
        }
        if (s == "pixel") {
            need(2, 2, "pixel X Y");
            return pixelShape(xAt(at + 1), yAt(at + 2));
        }
        if (s == "flood") {
            need(2, 2, "flood X Y");
            const int x = xAt(at + 1), y = yAt(at + 2);
            if (x < 0 || x >= PictureWidth || y < 0 || y >= PictureHeight) throw Refusal{"flood starts outside the picture"};
            return floodShape(out.pixels.data(), x, y);
        }
        if (s == "fill") {
            need(0, 0, "fill");
            return fillShape();
        }
        throw Refusal{"'" + s + "' is not a shape (rect, frame, line, poly, ellipse, pixel, flood, fill)"};
    }

    void paint(const Shape& shape, const Paint& p) {
        for (int o : shape.offsets)
            out.pixels[o] = static_cast<uint8_t>(paintColour(p, o % PictureWidth, o / PictureWidth, shape));
    }

    // "rect PAINT X Y W H" and the other shapes: the shape name first, then the paint.
    void drawStatement() {
        if (wordCount() < 2) throw Refusal{"'" + word(0) + "' needs a colour or paint"};
        const Paint p = paintRef(word(1));
        // Reuse the shape reader: the words after the paint are the shape's values.
        SourceLine shifted = *current;
        shifted.words.erase(shifted.words.begin() + 1);
        const SourceLine* saved = current;
        current = &shifted;
        Shape shape;
        try {
            shape = shapeAt(0);
        } catch (...) {
            current = saved;
            throw;
        }
        current = saved;
        paint(shape, p);
        begin();
    }

    Paint twoColourPaint(PaintKind kind, size_t c1, size_t c2, int a, bool haveA, int b, bool haveB) {
        Paint p;
        p.kind = kind;
        p.colours = {colourRef(word(c1)), colourRef(word(c2))};
        p.a = a;
        p.b = b;
        applyPaintDefaults(p, haveA, haveB);
        for (int c : p.colours) checkDrawable(c);
        return p;
    }

    void ditherStatement() {
        expectWords(7, 8, "dither COLOUR1 COLOUR2 X Y W H [LEVEL 0..16]");
        const bool haveLevel = wordCount() == 8;
        const int level = haveLevel ? numberAt(7) : 8;
        if (level < 0 || level > 16) throw Refusal{"a dither level is 0..16"};
        const Paint p = twoColourPaint(PaintKind::Dither, 1, 2, level, true, 0, false);
        paint(rectShape(xAt(3), yAt(4), positiveAt(5, "width"), positiveAt(6, "height")), p);
        begin();
    }

    void patternStatement() {
        expectWords(8, 10, "pattern NAME COLOUR1 COLOUR2 X Y W H [A [B]]");
        PaintKind kind;
        bool ramp;
        if (!paintKindByName(word(1), kind, ramp) || ramp) throw Refusal{"'" + word(1) + "' is not a two-colour pattern"};
        const bool haveA = wordCount() >= 9, haveB = wordCount() == 10;
        const int a = haveA ? numberAt(8) : 0, b = haveB ? numberAt(9) : 0;
        if (a < 0 || b < 0 || a > 64 || b > 64) throw Refusal{"a pattern's numbers are 0..64"};
        const Paint p = twoColourPaint(kind, 2, 3, a, haveA, b, haveB);
        if (p.kind == PaintKind::Dither && p.a > 16) throw Refusal{"a dither level is 0..16"};
        if ((p.kind == PaintKind::HStripes || p.kind == PaintKind::VStripes || p.kind == PaintKind::Diagonal) && p.a + p.b == 0)
            throw Refusal{"stripes need a width"};
        paint(rectShape(xAt(4), yAt(5), positiveAt(6, "width"), positiveAt(7, "height")), p);
        begin();
    }

    void gradientStatement() {
        expectWords(7, 7, "gradient v|h RAMP X Y W H");
        Paint p;
        if (word(1) == "v") p.kind = PaintKind::VGradient;
        else if (word(1) == "h") p.kind = PaintKind::HGradient;
        else throw Refusal{"a gradient runs 'v' (top to bottom) or 'h' (left to right)"};
        p.colours = rampRef(word(2));
        for (int c : p.colours) checkDrawable(c);
        paint(rectShape(xAt(3), yAt(4), positiveAt(5, "width"), positiveAt(6, "height")), p);
        begin();
    }

    void materialStatement() {
        expectWords(7, 9, "material NAME RAMP X Y W H [A [B]]");
        Paint p;
        bool ramp;
        if (!paintKindByName(word(1), p.kind, ramp) || !ramp)
            throw Refusal{"'" + word(1) + "' is not a material (wood, tiles, fabric, metal, glass, bricks, speckle)"};
        p.colours = rampRef(word(2));
        const bool haveA = wordCount() >= 8, haveB = wordCount() == 9;
        if (haveA) p.a = numberAt(7);
        if (haveB) p.b = numberAt(8);
        if (p.a < 0 || p.b < 0 || p.a > 64 || p.b > 64) throw Refusal{"a material's numbers are 0..64"};
        applyPaintDefaults(p, haveA, haveB);
        for (int c : p.colours) checkDrawable(c);
        paint(rectShape(xAt(3), yAt(4), positiveAt(5, "width"), positiveAt(6, "height")), p);
        begin();
    }

    void zoneStatement() {
        if (!out.levelPicture) throw Refusal{"special zones belong to level pictures"};
        if (wordCount() < 3) throw Refusal{"expected: zone NAME SHAPE ... (for example: zone water rect 10 150 40 30)"};
        const ZoneKind* kind = findZone(word(1));
        if (!kind) throw Refusal{"'" + word(1) + "' is not a special zone (" + zoneNameList() + ")"};
        // A trailing 'striped' draws the zone as slanted stripes of its colour and black, leaning the
        // way a belt runs: the hazard look of a conveyor. Any three pixels side by side keep one stripe.
        const bool striped = current->words.back() == "striped";
        Shape shape;
        if (striped) {
            SourceLine shortened = *current;
            shortened.words.pop_back();
            const SourceLine* saved = current;
            current = &shortened;
            try {
                shape = shapeAt(2);
            } catch (...) {
                current = saved;
                throw;
            }
            current = saved;
        } else {
            shape = shapeAt(2);
        }
        std::vector<int> kept;
        for (int o : shape.offsets) {
            const int x = o % PictureWidth, y = o / PictureWidth;
            const int lean = kind->index == 246 ? x - y + 1024 : x + y;
            if (striped && (lean >> 1) % 2) {
                out.pixels[o] = 0;
                continue;
            }
            out.pixels[o] = static_cast<uint8_t>(kind->index);
            kept.push_back(o);
        }
        zones.push_back(ZoneRecord{kind, where(*current), kept});
        begin();
    }

    static std::string zoneNameList() {
        std::string s;
        for (int i = 0; i < ZoneKindCount; ++i) s += (i ? ", " : "") + std::string(ZoneKinds[i].name);
        return s;
    }

    void startStatement() {
        if (!out.levelPicture) throw Refusal{"start markers belong to level pictures"};
        expectWords(4, 4, "start 1|2|3 X Y");
        const int slot = numberAt(1);
        if (slot < 1 || slot > 3) throw Refusal{"commandos are numbered 1, 2 and 3"};
        markers.push_back(MarkerRecord{StartMarkerColour[slot - 1], xAt(2), yAt(3), where(*current)});
        begin();
    }

    void enemyStatement() {
        if (!out.levelPicture) throw Refusal{"enemy markers belong to level pictures"};
        expectWords(4, 4, "enemy KIND X Y");
        const int kind = findEnemyKind(word(1));
        if (!kind) throw Refusal{"'" + word(1) + "' is not an enemy kind (slowchaser, fastchaser, wanderer, vpatrol, hpatrol)"};
        markers.push_back(MarkerRecord{127 + kind, xAt(2), yAt(3), where(*current)});
        begin();
    }

    void textStatement() {
        // text COLOUR X Y WORDS... : the built-in 5x7 letters, '_' stands for a space.
        if (wordCount() < 5) throw Refusal{"expected: text COLOUR|PAINT X Y WORDS... [scale S before the words]"};
        const Paint p = paintRef(word(1));
        const int x = xAt(2), y = yAt(3);
        size_t first = 4;
        int scale = 1;
        if (word(4) == "scale") {
            scale = positiveAt(5, "scale");
            if (scale > 8) throw Refusal{"a text scale is 1..8"};
            first = 6;
        }
        std::string text;
        for (size_t i = first; i < wordCount(); ++i) text += (i > first ? " " : "") + word(i);
        std::string missing;
        Shape shape = textShape(text, x, y, scale, missing);
        if (!missing.empty()) throw Refusal{"the built-in letters have no '" + missing + "'"};
        paint(shape, p);
        begin();
    }

    void mirrorStatement() {
        // mirror left: the right half becomes the mirror image of the left half (and 'right' the other way).
        expectWords(2, 2, "mirror left|right");
        const bool fromLeft = word(1) == "left";
        if (!fromLeft && word(1) != "right") throw Refusal{"mirror copies the 'left' or the 'right' half"};
        for (int y = 0; y < PictureHeight; ++y)
            for (int x = 0; x < PictureWidth / 2; ++x) {
                uint8_t* row = out.pixels.data() + y * PictureWidth;
                if (fromLeft) row[PictureWidth - 1 - x] = row[x];
                else row[x] = row[PictureWidth - 1 - x];
            }
        for (ZoneRecord& z : zones) {
            std::vector<int> kept;
            for (int o : z.offsets) {
                const int x = o % PictureWidth;
                if ((x < PictureWidth / 2) == fromLeft) {
                    kept.push_back(o);
                    kept.push_back(o - x + PictureWidth - 1 - x);
                }
            }
            z.offsets = kept;
        }
        begin();
    }

    void run(size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            current = &lines[i];
            const std::string& w = current->words[0];
            if (w == "repeat" || w == "at") {
                size_t depth = 1, j = i + 1;
                for (; j < to; ++j) {
                    const std::string& k = lines[j].words[0];
                    if (k == "repeat" || k == "at") ++depth;
                    if (k == "end" && --depth == 0) break;
                }
                int count = 0, dx = 0, dy = 0;
                std::pair<int, int> base{0, 0};
                try {
                    if (j >= to) throw Refusal{"'" + w + "' has no matching 'end'"};
                    if (w == "at") {
                        // at X Y ... end: the statements between, moved by X, Y.
                        expectWords(3, 3, "at X Y ... end");
                        count = 1;
                        base = {numberAt(1), numberAt(2)};
                    } else {
                        expectWords(4, 4, "repeat COUNT DX DY ... end");
                        count = numberAt(1);
                        dx = numberAt(2);
                        dy = numberAt(3);
                        if (count < 0 || count > 400) throw Refusal{"a repeat count is 0..400"};
                    }
                } catch (const Refusal& r) {
                    out.errors.push_back(where(*current) + ": " + r.message);
                    if (j >= to) return;
                    i = j;
                    continue;
                }
                const int savedX = offsetX, savedY = offsetY;
                for (int k = 0; k < count; ++k) {
                    offsetX = savedX + base.first + k * dx;
                    offsetY = savedY + base.second + k * dy;
                    run(i + 1, j);
                    if (out.errors.size() > 50) break;
                }
                offsetX = savedX;
                offsetY = savedY;
                i = j;
                continue;
            }
            try {
                statement(w);
            } catch (const Refusal& r) {
                out.errors.push_back(where(*current) + ": " + r.message);
            }
        }
    }

    void statement(const std::string& w) {
        if (w == "picture") return pictureStatement();
        if (w == "colour" || w == "color") return colourStatement();
        if (w == "ramp") return rampStatement();
        if (w == "let") return letStatement();
        if (w == "layer") return layerStatement();
        if (w == "fill" || w == "rect" || w == "frame" || w == "line" || w == "poly" || w == "ellipse" ||
            w == "pixel" || w == "flood")
            return drawStatement();
        if (w == "dither") return ditherStatement();
        if (w == "pattern") return patternStatement();
        if (w == "gradient") return gradientStatement();
        if (w == "material") return materialStatement();
        if (w == "zone") return zoneStatement();
        if (w == "start") return startStatement();
        if (w == "enemy") return enemyStatement();
        if (w == "text") return textStatement();
        if (w == "mirror") return mirrorStatement();
        if (w == "end") throw Refusal{"'end' without 'repeat' or 'at'"};
        throw Refusal{"unknown statement '" + w + "'"};
    }
};

}  // namespace

CompiledPicture compilePicture(const SourceText& source) {
    CompiledPicture out;
    out.errors = source.errors;
    out.filesRead = source.filesRead;
    Compiler c(out, source.lines);
    c.fillFixedPalette();
    c.run(0, source.lines.size());
    const std::string endWhere = source.lines.empty() ? std::string("picture") : source.lines.back().file;
    if (out.levelPicture) checkLevelPicture(out, c.zones, c.markers, endWhere);
    return out;
}

CompiledPicture compilePictureFile(const std::string& path, const std::vector<std::string>& includeDirs) {
    return compilePicture(readSourceFile(path, includeDirs));
}

CompiledPicture compilePictureString(const std::string& text, const std::vector<std::string>& includeDirs) {
    return compilePicture(readSourceString(text, "picture", includeDirs));
}
