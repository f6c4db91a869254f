// The pixels a drawing statement covers, clipped to the 320x200 picture.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

constexpr int PictureWidth = 320;
constexpr int PictureHeight = 200;
constexpr int PicturePixels = PictureWidth * PictureHeight;

struct Shape {
    std::vector<int> offsets;  // y * 320 + x, each once
    // Bounding box of the shape as given, before clipping: paints spread over it.
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
};

struct Point {
    int x, y;
};

Shape fillShape();
Shape rectShape(int x, int y, int w, int h);
Shape frameShape(int x, int y, int w, int h, int thickness);
Shape lineShape(int x1, int y1, int x2, int y2, int thickness);
Shape polygonShape(const std::vector<Point>& points);
Shape ellipseShape(int cx, int cy, int rx, int ry);
Shape pixelShape(int x, int y);
// The 4-connected area of one colour that holds (x, y); empty outside the picture.
Shape floodShape(const uint8_t* pixels, int x, int y);
