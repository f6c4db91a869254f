// How a shape is coloured: one colour, a two-colour pattern, a gradient over a ramp, or a material.
#pragma once
#include <string>
#include <vector>

#include "tools/pictures/shapes.h"

enum class PaintKind {
    Plain,      // colours[0]
    Dither,     // colours[0], colours[1]; a = 0..16, the share of the second colour in sixteenths
    Checker,    // squares of a pixels (default 1)
    HStripes,   // a rows of the first colour, then b rows of the second
    VStripes,   // the same in columns
    Diagonal,   // a pixels of the first colour, b of the second, along the diagonal
    Dots,       // dots of the second colour every a pixels, rows staggered
    VGradient,  // ramp from the top of the shape (first element) to its bottom (last element)
    HGradient,  // ramp from left to right
    Radial,     // ramp from the centre outwards
    Wood,       // grain along the rows; a > 0 draws a plank seam every a rows
    Tiles,      // square tiles of a pixels with grout and bevel
    Fabric,     // a woven look
    Metal,      // a brushed sheet with a bright band
    Glass,      // a pane with diagonal reflections
    Bricks,     // a wide, b high, staggered rows
    Speckle,    // even noise over the ramp (stone, carpet, earth)
};

struct Paint {
    PaintKind kind = PaintKind::Plain;
    std::vector<int> colours;  // palette indices; ramps run dark to light for the materials
    int a = 0, b = 0;
};

// Parameter defaults for a paint given without its optional numbers.
void applyPaintDefaults(Paint& p, bool haveA, bool haveB);
bool paintKindByName(const std::string& name, PaintKind& kind, bool& takesRamp);
const char* paintKindName(PaintKind kind);

int paintColour(const Paint& paint, int x, int y, const Shape& shape);
