/*
 * Checks a drawn level picture against the rules of play and then puts the markers into it. Zones
 * are compared with the final pixels, since later drawing may have covered them, and markers with
 * the pixels inside the box of the figure they stand for. Problems are collected in the picture's
 * errors and warnings rather than stopping the work, so one run can report many. The markers go
 * into the pixels only after all checks, which therefore see the picture as it was drawn.
 */
#include "tools/pictures/picture_rules.h"

#include <algorithm>

#include "tools/pictures/shapes.h"

namespace {

constexpr int StatusRows = 9;  // rows 0..8 belong to the status line and are cleared at set-up

// Colour 0 and everything from 128 up count as free to pass through.
bool solid(int colour) { return colour >= 1 && colour <= 127; }

std::string at(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// The colour must be a start marker or one of the five enemy markers, because the difference from
// FirstEnemyMarker is used directly as a table index.
std::string markerName(int colour) {
    for (int k = 0; k < 3; ++k)
        if (StartMarkers[k] == colour) return "start marker " + std::to_string(k + 1);
    return std::string("enemy ") + EnemyKindNames[colour - FirstEnemyMarker].name;
}

// The most pixels of the mask that one 3x4 box can hold, and whether some box is full.
// Only boxes near the zone's own pixels can hold any, so the search keeps to their bounds.
void bestBox(const std::vector<uint8_t>& mask, const std::vector<int>& offsets, int& most, bool& full) {
    most = 0;
    full = false;
    // The limits start inside out, so an empty list leaves the search below with nothing to visit.
    int minX = PictureWidth, minY = PictureHeight, maxX = -1, maxY = -1;
    for (int o : offsets) {
        minX = std::min(minX, o % PictureWidth);
        maxX = std::max(maxX, o % PictureWidth);
        minY = std::min(minY, o / PictureWidth);
        maxY = std::max(maxY, o / PictureWidth);
    }
    // A box can begin 3 rows above or 2 columns left of a pixel and still hold it. For a single
    // pixel at (100,50) the corners tried are X 98..100 and Y 47..50, and most ends as 1.
    for (int y = std::max(0, minY - 3); y <= maxY && y + 4 <= PictureHeight; ++y)
        for (int x = std::max(0, minX - 2); x <= maxX && x + 3 <= PictureWidth; ++x) {
            int n = 0;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 3; ++c) n += mask[(y + r) * PictureWidth + x + c];
            most = std::max(most, n);
            if (n == 12) full = true;
        }
}

void checkZone(CompiledPicture& p, const ZoneRecord& z) {
    // The mask keeps just the pixels that still have the zone's colour and lie below the status
    // line; the later tests count these, not what the statement first drew.
    std::vector<uint8_t> mask(PicturePixels, 0);
    int left = 0;
    for (int o : z.offsets)
        if (o / PictureWidth >= StatusRows && p.pixels[o] == z.kind->index) {
            mask[o] = 1;
            ++left;
        }
    const std::string name = std::string("zone ") + z.kind->name;
    // Kept apart from the next case so the message can tell a zone that was never in the picture
    // from one that was covered or cleared.
    if (z.offsets.empty()) {
        p.errors.push_back(z.where + ": " + name + " lies outside the picture");
        return;
    }
    if (left == 0) {
        p.errors.push_back(z.where + ": " + name + " has no pixel left: it lies in rows 0..8 or later drawing covers it");
        return;
    }
    // Pads and belts act on a commando standing on them: they belong in the four rows over a surface.
    const int k = z.kind->index;
    if (k == 241 || k == 248 || k == 246 || k == 247) {
        bool standing = false;
        for (int o : z.offsets) {
            if (!mask[o]) continue;
            const int x = o % PictureWidth, y = o / PictureWidth;
            // Looks down from each remaining pixel through the zone's own colour, colour 0 and
            // 133..238; any other colour that is not solid ends the search in that column. For a
            // pixel in row 100, a floor in row 104 counts and one in row 105 does not. One
            // supported pixel is enough for the whole zone.
            for (int d = 1; d <= 4 && y + d < PictureHeight && !standing; ++d) {
                const int below = p.pixels[(y + d) * PictureWidth + x];
                if (solid(below)) standing = true;
                else if (below != k && below != 0 && !(below >= 133 && below <= 238)) break;
            }
            if (standing) break;
        }
        if (!standing)
            p.warnings.push_back(z.where + ": " + name + " has no surface within 4 rows under it: only a commando "
                                 "passing through will feel it");
    }
    // At least one pixel is known to be left here, so a zone that needs no more than one has
    // already passed.
    if (z.kind->pixelsNeeded <= 1 && !z.kind->needsWholeBox) return;
    int most;
    bool full;
    bestBox(mask, z.offsets, most, full);
    // The whole-block rule is tested first, and a zone gets only one of the two size errors.
    if (z.kind->needsWholeBox && !full)
        p.errors.push_back(z.where + ": " + name + " must hold a whole 3x4 block so that a commando surely touches " +
                           std::to_string(z.kind->pixelsNeeded) + " of its pixels");
    else if (most < z.kind->pixelsNeeded)
        p.errors.push_back(z.where + ": " + name + " is too small: it acts when a commando's 3x4 box holds " +
                           std::to_string(z.kind->pixelsNeeded) + " of its pixels, and no box holds more than " +
                           std::to_string(most));
}

// Reports at most one error per marker, returning at the first problem. The marker must be an
// element of the list itself, not a copy, because it is told apart from the others by its address.
void checkMarker(CompiledPicture& p, const MarkerRecord& m, const std::vector<MarkerRecord>& all) {
    const bool start = m.colour >= 242;
    const std::string name = markerName(m.colour) + " at " + at(m.x, m.y);
    if (m.y >= 0 && m.y < StatusRows) {
        p.errors.push_back(m.where + ": " + name + " is in rows 0..8, which the status line takes");
        return;
    }
    // The box the marker stands for: a commando's 3x4 box starts at the marker, an enemy's 3x3 sprite is
    // centred on it. The set-up scan also reads the four neighbours, so the marker keeps off the edges.
    int bx, by, bw, bh;
    if (start) {
        // The box reaches 2 columns right and 3 rows down, so X = 317 and Y = 196 end exactly on
        // column 319 and row 199.
        bx = m.x, by = m.y, bw = 3, bh = 4;
        if (m.x < 1 || m.x > 317 || m.y > 196) {
            p.errors.push_back(m.where + ": " + name + " is too near the edge: a commando's 3x4 box starts at the marker, "
                               "so X is 1..317 and Y is 9..196");
            return;
        }
    } else {
        // The sprite reaches one pixel each way: Y = 10 puts its top in row 9, the first below the
        // status line, and Y = 198 its bottom in row 199.
        bx = m.x - 1, by = m.y - 1, bw = 3, bh = 3;
        if (m.x < 1 || m.x > 318 || m.y < 10 || m.y > 198) {
            p.errors.push_back(m.where + ": " + name + " is too near the edge: the enemy's 3x3 sprite is centred on the "
                               "marker, so X is 1..318 and Y is 10..198");
            return;
        }
    }
    for (int y = by; y < by + bh; ++y)
        for (int x = bx; x < bx + bw; ++x) {
            const int c = p.pixels[y * PictureWidth + x];
            if (solid(c)) {
                p.errors.push_back(m.where + ": " + name + " has solid colour " + std::to_string(c) + " at " + at(x, y) +
                                   " inside its box; it must start in free space");
                return;
            }
            if (c == 249) {
                p.errors.push_back(m.where + ": " + name + " has deadly colour at " + at(x, y) + " inside its box");
                return;
            }
        }
    for (const MarkerRecord& o : all) {
        if (&o == &m) continue;
        const int dx = o.x - m.x, dy = o.y - m.y;
        if (dx == 0 && dy == 0) {
            // Both markers of a pair meet this test, but only the later one in the list has the
            // higher address and reports, naming the earlier.
            if (&o < &m) p.errors.push_back(m.where + ": " + name + " lies on the same pixel as another marker (" + o.where + ")");
            return;
        }
        if ((dx == 0 && (dy == 1 || dy == -1)) || (dy == 0 && (dx == 1 || dx == -1))) {
            if (&o < &m)
                p.errors.push_back(m.where + ": " + name + " touches another marker (" + o.where +
                                   "): the set-up scan reads a marker's four neighbours");
            return;
        }
    }
}

}  // namespace

// Zones and markers are checked one by one first, then the rules for the set as a whole: one start
// marker for each of three commandos and at most 60 enemies. A missing start marker has no
// statement to point to, so it is reported at endWhere.
void checkLevelPicture(CompiledPicture& p, const std::vector<ZoneRecord>& zones, const std::vector<MarkerRecord>& markers,
                       const std::string& endWhere) {
    for (const ZoneRecord& z : zones) checkZone(p, z);
    for (const MarkerRecord& m : markers) checkMarker(p, m, markers);

    for (int k = 0; k < 3; ++k) {
        const MarkerRecord* first = nullptr;
        for (const MarkerRecord& m : markers) {
            if (m.colour != StartMarkers[k]) continue;
            // Further start markers are all compared with the first, which stays the reference.
            if (first)
                p.errors.push_back(m.where + ": a second start marker for commando " + std::to_string(k + 1) +
                                   " (the first is at " + first->where + ")");
            else
                first = &m;
        }
        if (!first)
            p.errors.push_back(endWhere + ": no start marker for commando " + std::to_string(k + 1) + " (start " +
                               std::to_string(k + 1) + " X Y)");
    }
    int enemies = 0;
    // Testing for exactly 61 gives one error, at the first enemy too many, however many follow.
    for (const MarkerRecord& m : markers)
        if (m.colour < 242 && ++enemies == 61)
            p.errors.push_back(m.where + ": more than 60 enemies; the game keeps only the first 60");

    for (const MarkerRecord& m : markers) {
        // A position outside the picture would give a wrong pixel index, so such a marker is not
        // written. Markers with other errors still are.
        if (m.x < 0 || m.x >= PictureWidth || m.y < 0 || m.y >= PictureHeight) continue;
        p.pixels[m.y * PictureWidth + m.x] = static_cast<uint8_t>(m.colour);
        p.markers.push_back(PlacedMarker{m.colour, m.x, m.y});
    }
}
