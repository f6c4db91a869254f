// Palette statements, colour and ramp references, and the rule of which colours each layer may draw.
#include "tools/pictures/compiler_state.h"

#include <cctype>
#include "tools/pictures/fixed_colours.h"

namespace picture_compiler {

// Words an index for messages, preferring a declared name: for a ramp called stone that starts at
// 140, index 142 reads "142 (stone.2)". An index with no name stays a bare number.
std::string Compiler::describe(int index) const {
    for (const auto& [name, c] : names)
        if (index >= c.first && index < c.first + c.count)
            return std::to_string(index) + " (" + name + (c.ramp ? "." + std::to_string(index - c.first) : "") + ")";
    if (index >= 0 && index <= 15) return std::to_string(index) + " (" + StandardColours[index].name + ")";
    return std::to_string(index);
}

// Turns a number, a standard colour, a declared colour or one step of a ramp into a palette index.
// It does not ask whether the colour may be drawn; paintRef leaves that to checkDrawable.
int Compiler::colourRef(const std::string& text) const {
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
        const int v = number(text);
        if (v < 0 || v > 255) throw Refusal{"colour " + text + " is outside 0..255"};
        return v;
    }
    const size_t dot = text.find('.');
    const std::string base = text.substr(0, dot);
    // A standard name followed by a dot falls through to the refusals below, since declareName
    // keeps those names out of the table.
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
    // Steps count from 0: in a ramp of 5 colours starting at 40, step 4 is index 44 and step 5 is
    // refused.
    if (k < 0 || k >= c.count)
        throw Refusal{"'" + text + "': ramp " + base + " has colours 0.." + std::to_string(c.count - 1)};
    return c.first + k;
}

// Lists the palette indices of a ramp, or of a part of it, in the order asked for. A declared
// single colour also passes, as a list of one, but a bare number or a standard colour does not,
// because only declared names are looked up.
std::vector<int> Compiler::rampRef(const std::string& text) const {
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
        // The search starts at the second character, so a leading minus stays with the first
        // number: "-1-3" splits into -1 and 3 and gets the message about the ramp's range.
        const size_t dash = range.find('-', 1);
        if (dash == std::string::npos) throw Refusal{"'" + text + "': name a part of a ramp as " + base + ".FROM-TO"};
        from = number(range.substr(0, dash));
        to = number(range.substr(dash + 1));
        if (from < 0 || to < 0 || from >= c.count || to >= c.count)
            throw Refusal{"'" + text + "': ramp " + base + " has colours 0.." + std::to_string(c.count - 1)};
    }
    std::vector<int> r;
    // Both ends belong to the result, so the test for the end comes after the push. With a ramp
    // starting at 40, "5-2" gives 45, 44, 43, 42, and "3-3" gives just 43.
    for (int k = from;; k += (to >= from ? 1 : -1)) {
        r.push_back(c.first + k);
        if (k == to) break;
    }
    return r;
}

// Throws when the colour may not be drawn in the current layer and returns quietly otherwise. The
// index must already be within 0..255, as colourRef and checkDeclarable ensure, because it is used
// directly on the declared table.
void Compiler::checkDrawable(int index) const {
    // Screen pictures have no layers, so the one demand is that an index above 15 has been
    // declared.
    if (!out.levelPicture) {
        if (index > 15 && !declared[index] && !(out.levelPicture))
            throw Refusal{"colour " + std::to_string(index) + " has no palette entry (declare it with 'colour' or 'ramp')"};
        return;
    }
    const ColourClass c = classOfIndex(index);
    switch (c) {
        // Black is accepted in both layers, ahead of the tests for layer and declaration.
        case ColourClass::Black: return;
        case ColourClass::Standard:
        case ColourClass::Solid:
            // Standard colours share the layer rule with solid ones but come with the fixed
            // palette, so only solid ones must be declared.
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

// Reads what a shape is painted with: a plain colour, or KIND:RAMP or KIND:COLOUR:COLOUR, each
// with up to two numbers after it. In a kind that takes a ramp, the third part is the first
// number; in one that takes two colours, it is the fourth.
Paint Compiler::paintRef(const std::string& text) const {
    Paint p;
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        p.colours.push_back(colourRef(text));
    } else {
        std::vector<std::string> parts;
        size_t pos = 0;
        while (true) {
            size_t end = text.find(':', pos);
            // An empty part is kept, so "a::b" gives three parts and the later ones do not move
            // into the wrong place.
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
        // Defaults go in only after the written numbers have passed the range test. The kind's own
        // limits below then judge the final values, whether written or filled in.
        applyPaintDefaults(p, haveA, haveB);
        if (p.kind == PaintKind::Dither && p.a > 16) throw Refusal{"'" + text + "': a dither level is 0..16"};
        // One of the two widths may be 0, but not both, as nothing would be left to repeat.
        if ((p.kind == PaintKind::HStripes || p.kind == PaintKind::VStripes || p.kind == PaintKind::Diagonal) && p.a + p.b == 0)
            throw Refusal{"'" + text + "': stripes need a width"};
    }
    // Each colour is checked by itself, so a ramp is refused as soon as one of the colours picked
    // from it is not allowed in this layer.
    for (int c : p.colours) checkDrawable(c);
    return p;
}

void Compiler::pictureStatement() {
    expectWords(2, 2, "picture level|screen");
    // Changing the kind later would refill the palette over colours already declared, and would
    // judge the rest of the source by other rules than the part already done.
    if (started) throw Refusal{"'picture' comes before every colour and drawing statement"};
    if (word(1) == "level") out.levelPicture = true;
    else if (word(1) == "screen") out.levelPicture = false;
    else throw Refusal{"picture is 'level' or 'screen', not '" + word(1) + "'"};
    fillFixedPalette();
}

// Sets all 256 entries, with the default Rgb where no fixed colour exists, so nothing is left from
// the other kind of picture.
void Compiler::fillFixedPalette() {
    for (int i = 0; i < 256; ++i) {
        Rgb rgb;
        out.palette[i] = fixedColour(i, out.levelPicture, rgb) ? rgb : Rgb{};
    }
}

// Checks one index and changes nothing. The range comes first because the index is then used on
// the declared table. Screen pictures accept any index from 16 up under all three kinds; level
// pictures tie the kind to the colour's class.
void Compiler::checkDeclarable(int index, const std::string& kind) {
    if (index < 0 || index > 255) throw Refusal{"palette index " + std::to_string(index) + " is outside 0..255"};
    if (index <= 15) throw Refusal{"colours 0..15 are the fixed standard colours and cannot be changed"};
    if (declared[index]) throw Refusal{"colour " + std::to_string(index) + " is already declared at " + declaredWhere[index]};
    if (!out.levelPicture) {
        if (kind != "solid" && kind != "back" && kind != "any") throw Refusal{"a colour is 'solid', 'back' or 'any', not '" + kind + "'"};
        return;
    }
    const ColourClass c = classOfIndex(index);
    if (kind == "solid") {
        // This class would also fail the next test; it is taken first to give a plainer message.
        // The back branch does the same for solid and standard colours.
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

// Colours and ramps share one set of names with the standard colours, zones and enemy kinds.
// colourRef tries standard colours and zones before declared names, so a declared name equal to
// one of those could not be reached. The table is written only after all the tests.
void Compiler::declareName(const std::string& name, int first, int count, bool ramp) {
    if (!validName(name)) throw Refusal{"'" + name + "' is not a name (letters, digits, _)"};
    for (const NamedIndex& s : StandardColours)
        if (name == s.name) throw Refusal{"'" + name + "' is the name of a standard colour"};
    if (findZone(name)) throw Refusal{"'" + name + "' is the name of a special zone"};
    if (findEnemyKind(name) != NoEnemy) throw Refusal{"'" + name + "' is the name of an enemy kind"};
    if (names.count(name)) throw Refusal{"'" + name + "' is already declared at " + names[name].where};
    names[name] = ColourName{first, count, ramp, where(*current)};
}

void Compiler::colourStatement() {
    expectWords(5, 5, "colour solid|back NAME INDEX R,G,B");
    const int index = numberAt(3);
    checkDeclarable(index, word(1));
    const Rgb rgb = parseRgb(word(4));
    // The index and the colour value are checked before this call, so a statement refused for
    // either of them does not use up the name. Repeating the statement with the same index is
    // refused as a second declaration.
    declareName(word(2), index, 1, false);
    declared[index] = true;
    declaredWhere[index] = where(*current);
    out.palette[index] = rgb;
    begin();
}

void Compiler::rampStatement() {
    if (wordCount() < 7) throw Refusal{"expected: ramp solid|back NAME FIRST LAST R,G,B R,G,B [R,G,B ...]"};
    const int first = numberAt(3), last = numberAt(4);
    // At least two colours are needed, which also keeps the divisor n - 1 below from being 0.
    if (last <= first) throw Refusal{"a ramp runs from a lower index to a higher one"};
    const size_t stops = wordCount() - 5;
    if (stops > static_cast<size_t>(last - first + 1)) throw Refusal{"a ramp has no more stops than colours"};
    std::vector<Rgb> rgb;
    for (size_t i = 5; i < wordCount(); ++i) rgb.push_back(parseRgb(word(i)));
    // The whole range is checked before anything is stored, so a ramp is declared completely or
    // not at all. A solid ramp from 100 to 127 in a level picture is refused at 120, the slide.
    for (int i = first; i <= last; ++i) checkDeclarable(i, word(1));
    declareName(word(2), first, last - first + 1, true);
    const int n = last - first + 1;
    for (int i = 0; i < n; ++i) {
        // Stops spread evenly over the ramp, straight lines between them.
        const double pos = static_cast<double>(i) * (stops - 1) / (n - 1);
        size_t s = static_cast<size_t>(pos);
        // The last colour lands exactly on the last stop, which has no neighbour after it.
        // Stepping back one gives t = 1, so it still gets that stop's full colour.
        if (s >= stops - 1) s = stops - 2;
        const double t = pos - s;
        // The difference is taken as int, so a falling channel works too, and 0.5 rounds to the
        // nearest value: from 10 to 15 at t = 0.5 gives 13.
        auto mix = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * t + 0.5); };
        out.palette[first + i] = Rgb{mix(rgb[s].red, rgb[s + 1].red), mix(rgb[s].green, rgb[s + 1].green),
                                     mix(rgb[s].blue, rgb[s + 1].blue)};
        declared[first + i] = true;
        declaredWhere[first + i] = where(*current);
    }
    begin();
}

// The value is worked out once, here. A second let of the same name replaces it, and variables
// have their own table, so the name is not compared with those of colours.
void Compiler::letStatement() {
    expectWords(3, 3, "let NAME VALUE");
    if (!validName(word(1))) throw Refusal{"'" + word(1) + "' is not a name (letters, digits, _)"};
    variables[word(1)] = numberAt(2);
}

// The layer holds until the next layer statement, even when it is set inside a repeat or at block,
// because the end of a block puts back only the offsets.
void Compiler::layerStatement() {
    expectWords(2, 2, "layer back|solid");
    if (!out.levelPicture) throw Refusal{"layers belong to level pictures; a screen picture has none"};
    if (word(1) == "back") layer = Layer::Back;
    else if (word(1) == "solid") layer = Layer::Solid;
    else throw Refusal{"layer is 'back' or 'solid', not '" + word(1) + "'"};
}

}  // namespace picture_compiler
