// Shapes and the statements that paint them: plain, patterned, graded, material, text, mirror.
#include "tools/pictures/compiler_state.h"

#include "tools/pictures/text_font.h"

namespace picture_compiler {

// Reads the shape whose name is words[at], with its values after it.
Shape Compiler::shapeAt(size_t at) {
    const std::string& s = word(at);
    // Counts only the words after the shape name, so the shape's values must run to the end of the
    // statement: "rect 10 20 30 40" read at 0 gives n = 4.
    const size_t n = wordCount() - at - 1;
    auto need = [&](size_t least, size_t most, const char* usage) {
        if (n < least || n > most) throw Refusal{std::string("expected: ") + usage};
    };
    if (s == "rect") {
        need(4, 4, "rect X Y W H");
        // Positions go through xAt and yAt, which add the offsets of the enclosing blocks; sizes
        // go through sizeAt, which does not. A block therefore moves a shape without stretching
        // it.
        return rectShape(xAt(at + 1), yAt(at + 2), sizeAt(at + 3, "width", 4000), sizeAt(at + 4, "height", 4000));
    }
    if (s == "frame") {
        need(4, 5, "frame X Y W H [THICKNESS]");
        return frameShape(xAt(at + 1), yAt(at + 2), sizeAt(at + 3, "width", 4000), sizeAt(at + 4, "height", 4000),
                          n == 5 ? sizeAt(at + 5, "thickness", 32) : 1);
    }
    if (s == "line") {
        need(4, 5, "line X1 Y1 X2 Y2 [THICKNESS]");
        return lineShape(xAt(at + 1), yAt(at + 2), xAt(at + 3), yAt(at + 4), n == 5 ? sizeAt(at + 5, "thickness", 32) : 1);
    }
    if (s == "poly") {
        // Each corner takes two values, so six are the least and an odd count is refused. The even
        // count also keeps yAt(i + 1) in the loop below within the statement.
        if (n < 6 || n % 2) throw Refusal{"expected: poly X1 Y1 X2 Y2 X3 Y3 [X Y ...] (three or more corners)"};
        std::vector<Point> points;
        for (size_t i = at + 1; i < wordCount(); i += 2) points.push_back({xAt(i), yAt(i + 1)});
        return polygonShape(points);
    }
    if (s == "ellipse") {
        need(4, 4, "ellipse CX CY RX RY");
        // Read with numberAt, not sizeAt, because a radius of 0 is allowed here while sizeAt
        // refuses anything below 1.
        const int rx = numberAt(at + 3), ry = numberAt(at + 4);
        if (rx < 0 || ry < 0 || rx > 2000 || ry > 2000) throw Refusal{"an ellipse's radii are 0..2000"};
        return ellipseShape(xAt(at + 1), yAt(at + 2), rx, ry);
    }
    if (s == "pixel") {
        need(2, 2, "pixel X Y");
        return pixelShape(xAt(at + 1), yAt(at + 2));
    }
    if (s == "flood") {
        need(2, 2, "flood X Y");
        const int x = xAt(at + 1), y = yAt(at + 2);
        // xAt and yAt accept values down to -2000 and up to 2000, so the start point needs this
        // tighter test, made after the block offsets are added.
        if (x < 0 || x >= PictureWidth || y < 0 || y >= PictureHeight) throw Refusal{"flood starts outside the picture"};
        // The shape is worked out from the pixels as they stand now, so the place of a flood among
        // the drawing statements matters.
        return floodShape(out.pixels.data(), x, y);
    }
    if (s == "fill") {
        need(0, 0, "fill");
        return fillShape();
    }
    throw Refusal{"'" + s + "' is not a shape (rect, frame, line, poly, ellipse, pixel, flood, fill)"};
}

void Compiler::paint(const Shape& shape, const Paint& p) {
    // An offset is y * PictureWidth + x; at a width of 320, offset 650 is x 10, y 2. The offsets
    // index the pixels directly, so a shape must hold only positions inside the picture.
    for (int o : shape.offsets)
        out.pixels[o] = static_cast<uint8_t>(paintColour(p, o % PictureWidth, o / PictureWidth, shape));
}

// "rect PAINT X Y W H" and the other shapes: the shape name first, then the paint.
Shape Compiler::shapeOf(const SourceLine& words, size_t at) {
    // word() and wordCount() read through current, so pointing it at other words for a moment lets
    // shapeAt serve a changed statement without a second parser.
    const SourceLine* saved = current;
    current = &words;
    try {
        Shape shape = shapeAt(at);
        current = saved;
        return shape;
    } catch (...) {
        // The pointer must be put back on a refusal too: the words may be a local copy in the
        // caller, which is gone once the exception has passed through it.
        current = saved;
        throw;
    }
}

void Compiler::drawStatement() {
    if (wordCount() < 2) throw Refusal{"'" + word(0) + "' needs a colour or paint"};
    // The paint is looked up while it is still word 1; the erase below works on a copy and leaves
    // the statement itself whole.
    const Paint p = paintRef(word(1));
    // The words after the paint are the shape's values.
    SourceLine shifted = *current;
    // "rect red 10 20 30 40" becomes "rect 10 20 30 40", the form shapeAt expects with the shape
    // name at position 0.
    shifted.words.erase(shifted.words.begin() + 1);
    paint(shapeOf(shifted, 0), p);
    begin();
}

// c1 and c2 are word positions in the statement, not palette indexes. haveA and haveB tell
// applyPaintDefaults which numbers came from the caller, so that a written 0 can be told from a
// missing value. Both colours are checked here, before the caller paints a pixel.
Paint Compiler::twoColourPaint(PaintKind kind, size_t c1, size_t c2, int a, bool haveA, int b, bool haveB) {
    Paint p;
    p.kind = kind;
    p.colours = {colourRef(word(c1)), colourRef(word(c2))};
    p.a = a;
    p.b = b;
    applyPaintDefaults(p, haveA, haveB);
    for (int c : p.colours) checkDrawable(c);
    return p;
}

void Compiler::ditherStatement() {
    expectWords(7, 8, "dither COLOUR1 COLOUR2 X Y W H [LEVEL 0..16]");
    const bool haveLevel = wordCount() == 8;
    const int level = haveLevel ? numberAt(7) : 8;
    if (level < 0 || level > 16) throw Refusal{"a dither level is 0..16"};
    // The level counts as given even when it is the 8 chosen above, so haveA is true; b is passed
    // as missing.
    const Paint p = twoColourPaint(PaintKind::Dither, 1, 2, level, true, 0, false);
    paint(rectShape(xAt(3), yAt(4), sizeAt(5, "width", 4000), sizeAt(6, "height", 4000)), p);
    begin();
}

void Compiler::patternStatement() {
    expectWords(8, 10, "pattern NAME COLOUR1 COLOUR2 X Y W H [A [B]]");
    PaintKind kind;
    bool ramp;
    // Kinds that take a ramp are turned away here and belong to materialStatement. The order of
    // the tests matters, since ramp has no starting value and is read only after a successful
    // lookup.
    if (!paintKindByName(word(1), kind, ramp) || ramp) throw Refusal{"'" + word(1) + "' is not a two-colour pattern"};
    const bool haveA = wordCount() >= 9, haveB = wordCount() == 10;
    const int a = haveA ? numberAt(8) : 0, b = haveB ? numberAt(9) : 0;
    if (a < 0 || b < 0 || a > 64 || b > 64) throw Refusal{"a pattern's numbers are 0..64"};
    const Paint p = twoColourPaint(kind, 2, 3, a, haveA, b, haveB);
    // Tested on p, after the defaults are in, so that the values really used are judged. The
    // general limit of 64 above would let a dither level such as 40 through.
    if (p.kind == PaintKind::Dither && p.a > 16) throw Refusal{"a dither level is 0..16"};
    // Neither number can be negative when written in the source, so a sum of 0 from written values
    // means both are 0: "0 3" passes and "0 0" is refused.
    if ((p.kind == PaintKind::HStripes || p.kind == PaintKind::VStripes || p.kind == PaintKind::Diagonal) && p.a + p.b == 0)
        throw Refusal{"stripes need a width"};
    paint(rectShape(xAt(4), yAt(5), sizeAt(6, "width", 4000), sizeAt(7, "height", 4000)), p);
    begin();
}

void Compiler::gradientStatement() {
    expectWords(7, 7, "gradient v|h RAMP X Y W H");
    Paint p;
    if (word(1) == "v") p.kind = PaintKind::VGradient;
    else if (word(1) == "h") p.kind = PaintKind::HGradient;
    else throw Refusal{"a gradient runs 'v' (top to bottom) or 'h' (left to right)"};
    // Every colour of the ramp is checked before painting, so one that may not be drawn refuses
    // the statement with the picture unchanged.
    p.colours = rampRef(word(2));
    for (int c : p.colours) checkDrawable(c);
    paint(rectShape(xAt(3), yAt(4), sizeAt(5, "width", 4000), sizeAt(6, "height", 4000)), p);
    begin();
}

void Compiler::materialStatement() {
    expectWords(7, 9, "material NAME RAMP X Y W H [A [B]]");
    Paint p;
    bool ramp;
    // The reverse of the test in patternStatement: only kinds that take a ramp are accepted.
    if (!paintKindByName(word(1), p.kind, ramp) || !ramp)
        throw Refusal{"'" + word(1) + "' is not a material (wood, tiles, fabric, metal, glass, bricks, speckle)"};
    p.colours = rampRef(word(2));
    const bool haveA = wordCount() >= 8, haveB = wordCount() == 9;
    if (haveA) p.a = numberAt(7);
    if (haveB) p.b = numberAt(8);
    // Comes before applyPaintDefaults, so it judges the numbers as written and not the defaults
    // filled in afterwards.
    if (p.a < 0 || p.b < 0 || p.a > 64 || p.b > 64) throw Refusal{"a material's numbers are 0..64"};
    applyPaintDefaults(p, haveA, haveB);
    for (int c : p.colours) checkDrawable(c);
    paint(rectShape(xAt(3), yAt(4), sizeAt(5, "width", 4000), sizeAt(6, "height", 4000)), p);
    begin();
}

void Compiler::textStatement() {
    // text COLOUR X Y WORDS... : the built-in 5x7 letters, '_' stands for a space.
    if (wordCount() < 5) throw Refusal{"expected: text COLOUR|PAINT X Y WORDS... [scale S before the words]"};
    const Paint p = paintRef(word(1));
    const int x = xAt(2), y = yAt(3);
    size_t first = 4;
    int scale = 1;
    // In "text red 10 20 scale 2 HELLO" word 4 is "scale", word 5 its value and the text begins at
    // word 6. A text whose own first word is "scale" is therefore read as this option.
    if (word(4) == "scale") {
        scale = positiveAt(5, "scale");
        if (scale > 8) throw Refusal{"a text scale is 1..8"};
        first = 6;
    }
    std::string text;
    for (size_t i = first; i < wordCount(); ++i) text += (i > first ? " " : "") + word(i);
    std::string missing;
    Shape shape = textShape(text, x, y, scale, missing);
    // Tested before paint, so a text with an unknown character leaves no half-written letters
    // behind.
    if (!missing.empty()) throw Refusal{"the built-in letters have no '" + missing + "'"};
    paint(shape, p);
    begin();
}

void Compiler::mirrorStatement() {
    // mirror left: the right half becomes the mirror image of the left half (and 'right' the other way).
    expectWords(2, 2, "mirror left|right");
    const bool fromLeft = word(1) == "left";
    if (!fromLeft && word(1) != "right") throw Refusal{"mirror copies the 'left' or the 'right' half"};
    for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth / 2; ++x) {
            // Columns x and PictureWidth - 1 - x form a pair, 10 and 309 at a width of 320.
            // Stopping at the middle visits each pair once. Only what is already painted is
            // copied; later statements are not mirrored.
            uint8_t* row = out.pixels.data() + y * PictureWidth;
            if (fromLeft) row[PictureWidth - 1 - x] = row[x];
            else row[x] = row[PictureWidth - 1 - x];
        }
    // The zone records must follow the pixels, or they would list places that now hold something
    // else. Offsets in the overwritten half are dropped and those in the source half gain a twin.
    // A zone lying wholly in the overwritten half keeps its record with no offsets. Markers are
    // left as they are.
    for (ZoneRecord& z : zones) {
        std::vector<int> kept;
        for (int o : z.offsets) {
            const int x = o % PictureWidth;
            if ((x < PictureWidth / 2) == fromLeft) {
                kept.push_back(o);
                // Goes back to the start of the row, then to the paired column: offset 650 (x 10,
                // y 2) gives 650 - 10 + 319 - 10 = 949, which is x 309, y 2.
                kept.push_back(o - x + PictureWidth - 1 - x);
            }
        }
        z.offsets = kept;
    }
    begin();
}

}  // namespace picture_compiler
