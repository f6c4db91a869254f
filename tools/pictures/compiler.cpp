/*
 * Carries out a picture source and gathers pixels, palette and complaints into a CompiledPicture.
 * The file and string entry points read the source and pass it to compilePicture, which runs the
 * lines and then checks a level picture as a whole. Compiler::run handles repeat and at blocks by
 * calling itself on their bodies, and gives other lines to statement, which picks a handler by the
 * first word. A handler refuses by throwing Refusal; run records it and goes on, so one pass can
 * report several mistakes.
 */
#include "tools/pictures/compiler.h"

#include "tools/pictures/compiler_state.h"
#include "tools/pictures/picture_rules.h"

namespace picture_compiler {

// Works on lines from up to but not including to, and needs at least one word on each of them.
void Compiler::run(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        current = &lines[i];
        const std::string& w = current->words[0];
        if (w == "repeat" || w == "at") {
            // Counts nested blocks to find the end that belongs to this one: in repeat, at, end,
            // end the depth goes 1, 2, 1, 0, so the last end matches.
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
                // Without a matching end there is no telling where the block stops, so the rest of
                // the range is given up. With a bad header only the block is skipped.
                if (j >= to) return;
                i = j;
                continue;
            }
            const int savedX = offsetX, savedY = offsetY;
            // Offsets add up through nesting: inside "at 10 20", a "repeat 3 8 0" runs its body at
            // x 10, 18 and 26, with y 20. The count and steps were read once, before the first
            // pass, so the body cannot change them. A count of 0 skips the body unchecked.
            for (int k = 0; k < count; ++k) {
                offsetX = savedX + base.first + k * dx;
                offsetY = savedY + base.second + k * dy;
                run(i + 1, j);
                if (out.errors.size() > 50 || statementsRun > StatementLimit) break;
            }
            offsetX = savedX;
            offsetY = savedY;
            i = j;
            continue;
        }
        if (++statementsRun > StatementLimit) {
            // Equality makes the message appear once, although the enclosing levels also come
            // through here while they unwind.
            if (statementsRun == StatementLimit + 1)
                out.errors.push_back(where(*current) + ": more than " + std::to_string(StatementLimit) +
                                     " statements carried out (repeats nested too deep?)");
            return;
        }
        try {
            statement(w);
        } catch (const Refusal& r) {
            out.errors.push_back(where(*current) + ": " + r.message);
        }
    }
}

void Compiler::statement(const std::string& w) {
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
    // run jumps over the end of each block it matches, so an end that arrives here is a stray one.
    if (w == "end") throw Refusal{"'end' without 'repeat' or 'at'"};
    throw Refusal{"unknown statement '" + w + "'"};
}

}  // namespace picture_compiler

using picture_compiler::Compiler;

CompiledPicture compilePicture(const SourceText& source) {
    CompiledPicture out;
    out.errors = source.errors;
    out.filesRead = source.filesRead;
    Compiler c(out, source.lines);
    // Needed before the run because a source may have no picture statement, and then it is a level
    // picture by default.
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
