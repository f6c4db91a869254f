/*
 * Decides the palette index of one pixel of a shape from its position, the shape's bounding box
 * and a paint's colours and numbers. A paint kind is looked up by name, its missing numbers are
 * filled in by applyPaintDefaults, and paintColour is then asked pixel by pixel. Materials and
 * gradients work out a brightness t, and rampColour turns t into a ramp element. The noise is a
 * hash of coordinates, so a pixel gets the same colour however often and in whatever order it is
 * asked for.
 */
#include "tools/pictures/paints.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int Bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The half step keeps the result between 1/32 and 31/32, so a fraction of exactly 0 never moves up
// to the next ramp element.
double threshold(int x, int y) { return (Bayer[y & 3][x & 3] + 0.5) / 16.0; }

// Gives a repeatable value from 0 up to but not including 1. The unsigned arithmetic wraps on
// purpose, and a different salt gives each use its own pattern.
double hash01(int x, int y, int salt) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}

// Picks a ramp element for t in 0..1, with ordered dithering between neighbouring elements.
int rampColour(const std::vector<int>& ramp, double t, int x, int y) {
    // The ramp must hold at least one element. With 5 elements and t = 0.6, pos is 2.4: 6 of the
    // 16 cells in each 4x4 block have a threshold below 0.4 and take element 3, the other 10 take
    // element 2.
    const int n = static_cast<int>(ramp.size());
    if (n == 1) return ramp[0];
    t = std::clamp(t, 0.0, 1.0);
    const double pos = t * (n - 1);
    int base = static_cast<int>(std::floor(pos));
    // At t = 1 there is no next element to mix with, so the last one is returned before base could
    // step past the end.
    if (base >= n - 1) return ramp[n - 1];
    if (pos - base > threshold(x, y)) ++base;
    return ramp[base];
}

// A shape one row or column wide has hi equal to lo; it gets the middle value instead of a
// division by zero.
double relative(int v, int lo, int hi) { return hi > lo ? (v - lo) / static_cast<double>(hi - lo) : 0.5; }

int woodColour(const Paint& p, int x, int y, const Shape& s) {
    const int ry = y - s.minY;
    // With a = 0 the whole shape is one plank without seams. With a = 8, row 0 of each plank is
    // lit and row 7 is the seam.
    const int plank = p.a > 0 ? ry / p.a : 0;
    if (p.a > 0 && ry % p.a == p.a - 1) return p.colours[0];
    // The shift depends on the plank alone, so the grain runs unbroken along a plank and jumps at
    // the seam.
    const double shift = hash01(plank, 7, 3) * 40.0;
    // The outer sine repeats about every 7 rows; the two inner ones bend those lines by up to 3
    // rows as x changes.
    const double wave = std::sin(0.9 * (ry + 2.2 * std::sin((x + shift) * 0.055) + 0.8 * std::sin((x + shift) * 0.17)));
    double t = 0.55 + 0.2 * wave + 0.1 * (hash01(plank, 1, 5) - 0.5);
    if (hash01(x / 3, y, 11) > 0.93) t -= 0.18;  // short dark fibres
    if (p.a > 0 && ry % p.a == 0) t += 0.2;      // the lit upper edge of each plank
    return rampColour(p.colours, t, x, y);
}

int tilesColour(const Paint& p, int x, int y, const Shape& s) {
    // Three is the smallest tile with room for the light edge, the shaded edge and the grout. At
    // 8, column 0 is light, 1..5 are the face, 6 is shaded and 7 is grout.
    const int size = std::max(p.a, 3);
    const int u = (x - s.minX) % size, v = (y - s.minY) % size;
    const int n = static_cast<int>(p.colours.size());
    // Grout is tested before the light edge, so that it stays unbroken where the two cross.
    if (u == size - 1 || v == size - 1) return p.colours[0];
    if (u == 0 || v == 0) return p.colours[n - 1];
    // Hashing the tile's column and row instead of the pixel gives the whole tile one tint.
    const double tint = hash01((x - s.minX) / size, (y - s.minY) / size, 17) - 0.5;
    double t = 0.62 + 0.12 * tint;
    if (u == size - 2 || v == size - 2) t -= 0.22;
    return rampColour(p.colours, t, x, y);
}

int fabricColour(const Paint& p, int x, int y, const Shape&) {
    // The weave counts from the picture's corner, not the shape's, so it carries on across
    // neighbouring shapes. Blocks of 2x2 pixels alternate, and each darkens its odd column or its
    // odd row to suggest the thread's direction.
    const bool warp = ((x / 2) + (y / 2)) % 2 == 0;
    double t = warp ? 0.58 : 0.42;
    if (warp ? (x % 2 == 1) : (y % 2 == 1)) t -= 0.1;
    t += 0.12 * (hash01(x, y, 23) - 0.5);
    return rampColour(p.colours, t, x, y);
}

int metalColour(const Paint& p, int x, int y, const Shape& s) {
    const double ry = relative(y, s.minY, s.maxY);
    // A bell curve centred 30% down the shape. There t is about 0.45 - 0.09 + 0.55 = 0.91, while
    // the bottom edge falls to about 0.15.
    const double band = std::exp(-std::pow((ry - 0.3) / 0.16, 2.0));
    double t = 0.45 - 0.3 * ry + 0.55 * band + 0.08 * (hash01(0, y, 29) - 0.5);
    t += 0.04 * (hash01(x / 6, y, 31) - 0.5);
    return rampColour(p.colours, t, x, y);
}

int glassColour(const Paint& p, int x, int y, const Shape& s) {
    const double ry = relative(y, s.minY, s.maxY);
    const int w = std::max(1, s.maxX - s.minX + 1);
    // Counts along the diagonal and repeats after w + 8 pixels. With w = 40 the broad reflection
    // covers d = 10..12 and the thin one d = 16.
    const int d = ((x - s.minX) + (y - s.minY)) % (w + 8);
    double t = 0.25 + 0.15 * ry;
    if (d >= w / 4 && d < w / 4 + 3) t = 0.95;
    if (d >= w / 4 + 6 && d < w / 4 + 7) t = 0.8;
    // Comes last so that the lit left and top edges win over the reflections.
    if (x == s.minX || y == s.minY) t = 0.9;
    return rampColour(p.colours, t, x, y);
}

int bricksColour(const Paint& p, int x, int y, const Shape& s) {
    const int w = std::max(p.a, 3), h = std::max(p.b, 2);
    const int ry = y - s.minY, row = ry / h;
    // Odd rows move by half a brick. At the default 12 by 5 that is 6 pixels, and each brick shows
    // an 11x4 face with joints on its right and bottom.
    const int rx = x - s.minX + (row % 2 ? w / 2 : 0);
    const int u = rx % w, v = ry % h;
    const int n = static_cast<int>(p.colours.size());
    if (u == w - 1 || v == h - 1) return p.colours[n - 1];
    double t = 0.3 + 0.25 * hash01(rx / w, row, 37);
    if (v == 0) t += 0.15;
    t += 0.1 * (hash01(x, y, 41) - 0.5);
    // The last colour is the mortar, so it is left out of the face's ramp. With two colours or
    // fewer the ramp stays whole.
    return rampColour(std::vector<int>(p.colours.begin(), p.colours.end() - (n > 2 ? 1 : 0)), t, x, y);
}

}  // namespace

// On an unknown name it returns false and leaves kind and takesRamp as they were. A single colour
// has no entry here, so "colour" is not found either. The kinds with ramp false read exactly
// colours[0] and colours[1] in paintColour.
bool paintKindByName(const std::string& name, PaintKind& kind, bool& takesRamp) {
    struct Entry {
        const char* name;
        PaintKind kind;
        bool ramp;
    };
    static const Entry entries[] = {
        {"dither", PaintKind::Dither, false},     {"checker", PaintKind::Checker, false},
        {"hstripes", PaintKind::HStripes, false}, {"vstripes", PaintKind::VStripes, false},
        {"diagonal", PaintKind::Diagonal, false}, {"dots", PaintKind::Dots, false},
        {"vgrad", PaintKind::VGradient, true},    {"hgrad", PaintKind::HGradient, true},
        {"radial", PaintKind::Radial, true},      {"wood", PaintKind::Wood, true},
        {"tiles", PaintKind::Tiles, true},        {"fabric", PaintKind::Fabric, true},
        {"metal", PaintKind::Metal, true},        {"glass", PaintKind::Glass, true},
        {"bricks", PaintKind::Bricks, true},      {"speckle", PaintKind::Speckle, true},
    };
    for (const Entry& e : entries)
        if (name == e.name) {
            kind = e.kind;
            takesRamp = e.ramp;
            return true;
        }
    return false;
}

const char* paintKindName(PaintKind kind) {
    switch (kind) {
        case PaintKind::Plain: return "colour";
        case PaintKind::Dither: return "dither";
        case PaintKind::Checker: return "checker";
        case PaintKind::HStripes: return "hstripes";
        case PaintKind::VStripes: return "vstripes";
        case PaintKind::Diagonal: return "diagonal";
        case PaintKind::Dots: return "dots";
        case PaintKind::VGradient: return "vgrad";
        case PaintKind::HGradient: return "hgrad";
        case PaintKind::Radial: return "radial";
        case PaintKind::Wood: return "wood";
        case PaintKind::Tiles: return "tiles";
        case PaintKind::Fabric: return "fabric";
        case PaintKind::Metal: return "metal";
        case PaintKind::Glass: return "glass";
        case PaintKind::Bricks: return "bricks";
        case PaintKind::Speckle: return "speckle";
    }
    return "?";
}

// The kind must be set first, since it selects the defaults. Numbers that were given stay
// untouched.
void applyPaintDefaults(Paint& p, bool haveA, bool haveB) {
    int a = 0, b = 0;
    switch (p.kind) {
        case PaintKind::Dither: a = 8; break;
        case PaintKind::Checker: a = 1; break;
        case PaintKind::HStripes:
        case PaintKind::VStripes:
        case PaintKind::Diagonal: a = 1; b = 1; break;
        case PaintKind::Dots: a = 4; break;
        case PaintKind::Tiles: a = 8; break;
        case PaintKind::Bricks: a = 12; b = 5; break;
        default: break;
    }
    if (!haveA) p.a = a;
    // Stripes given only one number use it for both widths: 3 means 3 and 3, while no number means
    // 1 and 1. Bricks with only a width still get the height 5.
    if (!haveB) p.b = haveA && (p.kind == PaintKind::HStripes || p.kind == PaintKind::VStripes ||
                                p.kind == PaintKind::Diagonal)
                          ? p.a
                          : b;
}

// The pixel should lie in the shape's bounding box, so that the remainders below are not negative.
// Two-colour kinds need two colours, the others at least one.
int paintColour(const Paint& p, int x, int y, const Shape& s) {
    const std::vector<int>& c = p.colours;
    switch (p.kind) {
        case PaintKind::Plain: return c[0];
        // With a = 0 no cell passes, with 16 all do, and 8 gives a checkerboard.
        case PaintKind::Dither: return Bayer[y & 3][x & 3] < p.a ? c[1] : c[0];
        case PaintKind::Checker: {
            const int size = std::max(p.a, 1);
            return (((x - s.minX) / size + (y - s.minY) / size) % 2) ? c[1] : c[0];
        }
        // The sum a + b is the divisor and must not be zero; the same holds for the other stripes.
        case PaintKind::HStripes: return ((y - s.minY) % (p.a + p.b)) < p.a ? c[0] : c[1];
        case PaintKind::VStripes: return ((x - s.minX) % (p.a + p.b)) < p.a ? c[0] : c[1];
        case PaintKind::Diagonal: {
            const int d = ((x - s.minX) + (y - s.minY)) % (p.a + p.b);
            return d < p.a ? c[0] : c[1];
        }
        case PaintKind::Dots: {
            const int step = std::max(p.a, 2);
            const int row = (y - s.minY) / step;
            // With step 4, row 0 has dots at columns 0, 4, 8 and row 4 at columns 2, 6, 10.
            const bool dot = (y - s.minY) % step == 0 && (x - s.minX + (row % 2) * (step / 2)) % step == 0;
            return dot ? c[1] : c[0];
        }
        case PaintKind::VGradient: return rampColour(c, relative(y, s.minY, s.maxY), x, y);
        case PaintKind::HGradient: return rampColour(c, relative(x, s.minX, s.maxX), x, y);
        case PaintKind::Radial: {
            const double cx = (s.minX + s.maxX) / 2.0, cy = (s.minY + s.maxY) / 2.0;
            // A radius of at least 1 avoids dividing by zero for a one-pixel shape. The distance
            // is 1 at the middle of each side and about 1.41 in the corners, which rampColour
            // clamps to the last element.
            const double rx = std::max(1.0, (s.maxX - s.minX) / 2.0), ry = std::max(1.0, (s.maxY - s.minY) / 2.0);
            const double u = (x - cx) / rx, v = (y - cy) / ry;
            return rampColour(c, std::sqrt(u * u + v * v), x, y);
        }
        case PaintKind::Wood: return woodColour(p, x, y, s);
        case PaintKind::Tiles: return tilesColour(p, x, y, s);
        case PaintKind::Fabric: return fabricColour(p, x, y, s);
        case PaintKind::Metal: return metalColour(p, x, y, s);
        case PaintKind::Glass: return glassColour(p, x, y, s);
        case PaintKind::Bricks: return bricksColour(p, x, y, s);
        case PaintKind::Speckle: {
            // Adding two hashes makes middle tones more frequent than extremes; t stays within
            // 0.1..0.9.
            const double t = 0.5 + 0.4 * (hash01(x, y, 43) + hash01(x, y, 47) - 1.0);
            return rampColour(c, t, x, y);
        }
    }
    return c[0];
}
