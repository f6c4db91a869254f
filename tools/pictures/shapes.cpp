/*
 * Turns the geometry of a drawing statement into a list of picture offsets, each once, together
 * with the bounding box that paints spread over. Each shape function creates a Collector, records
 * the box and adds pixels; the Collector drops those outside the picture or already present. The
 * marks that detect repeats are shared by all shapes, so shapes are built one after another. Only
 * the flood fill looks at existing pixels, and nothing here changes them.
 */
#include "tools/pictures/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool inside(int x, int y) { return x >= 0 && x < PictureWidth && y >= 0 && y < PictureHeight; }

// Collects pixels once each; shapes such as thick lines hit the same pixel many times. The marks
// are stamped with a number new for each shape, so that no shape has to clear a whole picture.
struct Collector {
    Shape shape;
    uint32_t stamp;
    // One array serves all Collectors, so only one may be collecting at a time: two taking turns
    // would overwrite each other's marks and could list a pixel twice.
    static std::vector<uint32_t>& marks() {
        static std::vector<uint32_t> m(PicturePixels, 0);
        return m;
    }
    Collector() {
        // Stamps begin at 1 because 0 is the value of a mark never set.
        static uint32_t last = 0;
        stamp = ++last;
        if (stamp == 0) {  // after four thousand million shapes the marks start over
            std::fill(marks().begin(), marks().end(), 0);
            stamp = ++last;
        }
    }
    // The offset must lie inside the picture; callers test the coordinates first.
    bool seen(int o) const { return marks()[o] == stamp; }
    void add(int x, int y) {
        if (!inside(x, y)) return;
        const int o = y * PictureWidth + x;
        if (seen(o)) return;
        marks()[o] = stamp;
        shape.offsets.push_back(o);
    }
    // Takes two opposite corners in any order and does not clip them.
    void bounds(int x0, int y0, int x1, int y1) {
        shape.minX = std::min(x0, x1);
        shape.maxX = std::max(x0, x1);
        shape.minY = std::min(y0, y1);
        shape.maxY = std::max(y0, y1);
    }
};

// Bresenham's line with a square brush. From (0,0) to (4,2) it visits (0,0), (1,1), (2,1), (3,2)
// and (4,2).
void addLine(Collector& c, int x1, int y1, int x2, int y2, int thickness) {
    // An even thickness puts its extra pixel right and down: 3 covers -1..1 and 4 covers -1..2.
    const int lo = -(thickness - 1) / 2, hi = thickness / 2;
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (int x = x1, y = y1;;) {
        for (int oy = lo; oy <= hi; ++oy)
            for (int ox = lo; ox <= hi; ++ox) c.add(x + ox, y + oy);
        // Tested after drawing, so the end pixel is included and a line of zero length still gives
        // one dab.
        if (x == x2 && y == y2) break;
        // Both tests use the error from before either step; that lets one pass move in x and y
        // together.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace

Shape fillShape() { return rectShape(0, 0, PictureWidth, PictureHeight); }

namespace {

// The loops of the filled shapes keep to the picture, however large the shape.
int clampX(long v) { return static_cast<int>(std::clamp<long>(v, 0, PictureWidth)); }
// The limits are used as exclusive loop ends, so the largest result is the height itself, not the
// last row.
int clampY(long v) { return static_cast<int>(std::clamp<long>(v, 0, PictureHeight)); }

}  // namespace

Shape rectShape(int x, int y, int w, int h) {
    Collector c;
    // The box keeps the part outside the picture. With x = -10 and w = 20 the pixels are columns
    // 0..9 but the box runs from -10 to 9, so a gradient is cut off rather than squeezed.
    c.bounds(x, y, x + w - 1, y + h - 1);
    for (int yy = clampY(y); yy < clampY(static_cast<long>(y) + h); ++yy)
        for (int xx = clampX(x); xx < clampX(static_cast<long>(x) + w); ++xx) c.add(xx, yy);
    return c.shape;
}

Shape frameShape(int x, int y, int w, int h, int thickness) {
    Collector c;
    c.bounds(x, y, x + w - 1, y + h - 1);
    for (int yy = clampY(y); yy < clampY(static_cast<long>(y) + h); ++yy)
        for (int xx = clampX(x); xx < clampX(static_cast<long>(x) + w); ++xx) {
            // Measured from the frame's own edges, so a side beyond the picture does not reappear
            // at the picture's border.
            const bool edge = xx < x + thickness || xx >= x + w - thickness || yy < y + thickness ||
                              yy >= y + h - thickness;
            if (edge) c.add(xx, yy);
        }
    return c.shape;
}

Shape lineShape(int x1, int y1, int x2, int y2, int thickness) {
    Collector c;
    const int lo = -(thickness - 1) / 2, hi = thickness / 2;
    // The box grows by the brush's reach, which must match the one in addLine.
    c.bounds(std::min(x1, x2) + lo, std::min(y1, y2) + lo, std::max(x1, x2) + hi, std::max(y1, y2) + hi);
    addLine(c, x1, y1, x2, y2, thickness);
    return c.shape;
}

Shape polygonShape(const std::vector<Point>& points) {
    Collector c;
    if (points.empty()) return c.shape;
    int minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const Point& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    c.bounds(minX, minY, maxX, maxY);
    // Inside test at pixel centres (even-odd), plus the outline so thin spikes keep their pixels.
    const size_t n = points.size();
    for (int y = std::max(minY, 0); y <= std::min(maxY, PictureHeight - 1); ++y) {
        const double cy = y + 0.5;
        std::vector<double> crossings;
        for (size_t i = 0; i < n; ++i) {
            const Point a = points[i], b = points[(i + 1) % n];
            const double ay = a.y + 0.5, by = b.y + 0.5;
            // Each edge counts its upper end but not its lower one, because scan lines pass
            // exactly through corners. A corner in the middle of a side is thus crossed once, and
            // a level edge never, which also keeps the divisor below from being zero.
            if ((ay <= cy && by > cy) || (by <= cy && ay > cy)) {
                const double t = (cy - ay) / (by - ay);
                crossings.push_back(a.x + 0.5 + t * (b.x - a.x));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Turns crossings back into pixel centres: 2.5 and 5.5 fill columns 2..5.
            const int from = static_cast<int>(std::ceil(crossings[i] - 0.5));
            const int to = static_cast<int>(std::floor(crossings[i + 1] - 0.5));
            for (int x = std::max(from, 0); x <= std::min(to, PictureWidth - 1); ++x) c.add(x, y);
        }
    }
    // The fill leaves out the lowest row, where no edge continues downwards; the outline supplies
    // it. The remainder joins the last point to the first.
    for (size_t i = 0; i < n; ++i) {
        const Point a = points[i], b = points[(i + 1) % n];
        addLine(c, a.x, a.y, b.x, b.y, 1);
    }
    return c.shape;
}

Shape ellipseShape(int cx, int cy, int rx, int ry) {
    Collector c;
    c.bounds(cx - rx, cy - ry, cx + rx, cy + ry);
    // The extra half pixel keeps the outermost pixels inside and allows a radius of 0. Radius 1
    // fills a 3x3 block, since a corner gives 0.44 + 0.44, while radius 2 loses its corners at
    // 0.64 + 0.64.
    const double ax = rx + 0.5, ay = ry + 0.5;
    for (int y = clampY(static_cast<long>(cy) - ry); y < clampY(static_cast<long>(cy) + ry + 1); ++y)
        for (int x = clampX(static_cast<long>(cx) - rx); x < clampX(static_cast<long>(cx) + rx + 1); ++x) {
            const double u = (x - cx) / ax, v = (y - cy) / ay;
            if (u * u + v * v <= 1.0) c.add(x, y);
        }
    return c.shape;
}

Shape pixelShape(int x, int y) { return rectShape(x, y, 1, 1); }

Shape floodShape(const uint8_t* pixels, int x, int y) {
    Collector c;
    if (!inside(x, y)) return c.shape;
    const uint8_t colour = pixels[y * PictureWidth + x];
    int minX = x, maxX = x, minY = y, maxY = y;
    // An explicit stack is used because an area can hold up to 64000 pixels, too deep for
    // comfortable recursion. Neighbours are pushed unchecked and tested when popped, so one pixel
    // may be on the stack several times but is added once.
    std::vector<Point> stack{{x, y}};
    while (!stack.empty()) {
        const Point p = stack.back();
        stack.pop_back();
        if (!inside(p.x, p.y)) continue;
        const int o = p.y * PictureWidth + p.x;
        if (c.seen(o) || pixels[o] != colour) continue;
        c.add(p.x, p.y);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        stack.push_back({p.x + 1, p.y});
        stack.push_back({p.x - 1, p.y});
        stack.push_back({p.x, p.y + 1});
        stack.push_back({p.x, p.y - 1});
    }
    // The box is that of the area found, so a gradient spans exactly the filled region.
    c.bounds(minX, minY, maxX, maxY);
    return c.shape;
}
