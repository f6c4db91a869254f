// The picture compiler's working state, shared by the files that carry out its statements.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/pictures/compiler.h"
#include "tools/pictures/paints.h"
#include "tools/pictures/picture_rules.h"
#include "tools/pictures/shapes.h"

namespace picture_compiler {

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
    int offsetX = 0, offsetY = 0;  // what enclosing 'repeat' and 'at' blocks add to every X and Y
    long statementsRun = 0;        // a runaway of nested repeats stops at a limit
    static constexpr long StatementLimit = 250000;
    const SourceLine* current = nullptr;

    Compiler(CompiledPicture& o, const std::vector<SourceLine>& l) : out(o), lines(l) {}

    // The statements from..to, with their blocks (compiler.cpp).
    void run(size_t from, size_t to);
    void statement(const std::string& w);
    void begin() { started = true; }

    // Words of the current statement (compiler_words.cpp).
    const std::string& word(size_t i) const;
    size_t wordCount() const { return current->words.size(); }
    void expectWords(size_t least, size_t most, const char* usage) const;
    int number(const std::string& text) const;
    int numberAt(size_t i) const { return number(word(i)); }
    // Coordinates and sizes are bounded, so that no shape costs more than the picture it lands in.
    static constexpr int CoordinateLimit = 2000;
    int coordinateAt(size_t i, bool isX) const;
    int xAt(size_t i) const { return coordinateAt(i, true); }
    int yAt(size_t i) const { return coordinateAt(i, false); }
    int positiveAt(size_t i, const char* what) const;
    int sizeAt(size_t i, const char* what, int most) const;
    static bool validName(const std::string& n);
    static Rgb parseRgb(const std::string& text);

    // Colours and the palette (compiler_colours.cpp).
    std::string describe(int index) const;
    int colourRef(const std::string& text) const;
    std::vector<int> rampRef(const std::string& text) const;
    void checkDrawable(int index) const;
    Paint paintRef(const std::string& text) const;
    void pictureStatement();
    void fillFixedPalette();
    void checkDeclarable(int index, const std::string& kind);
    void declareName(const std::string& name, int first, int count, bool ramp);
    void colourStatement();
    void rampStatement();
    void letStatement();
    void layerStatement();

    // Drawing (compiler_drawing.cpp).
    // Reads the shape whose name is words[at], with its values after it.
    Shape shapeAt(size_t at);
    // The same for words other than the statement's own (a statement with a word taken out).
    Shape shapeOf(const SourceLine& words, size_t at);
    void paint(const Shape& shape, const Paint& p);
    // "rect PAINT X Y W H" and the other shapes: the shape name first, then the paint.
    void drawStatement();
    Paint twoColourPaint(PaintKind kind, size_t c1, size_t c2, int a, bool haveA, int b, bool haveB);
    void ditherStatement();
    void patternStatement();
    void gradientStatement();
    void materialStatement();
    void textStatement();
    void mirrorStatement();

    // Zones and markers (compiler_zones.cpp).
    void zoneStatement();
    static std::string zoneNameList();
    void startStatement();
    void enemyStatement();
};

}  // namespace picture_compiler
