/*
 * Turns the icon's text into RGBA pixels, resamples them to a square and writes the result as a
 * PNG or as a C++ array. Parsing comes first, and its image counts only after true, since a fault
 * leaves it partly filled. The scaler and both writers leave their input image as it was, so one
 * parsed image can serve many outputs. They rely on width, height and the number of pixel bytes
 * agreeing, which a successful parse ensures.
 */
#include "tools/icon/icon_source.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <zlib.h>

namespace {

struct Colour {
    uint8_t r, g, b, a;
};

bool parseColour(const std::string& text, Colour& colour) {
    unsigned r, g, b;
    char tail;
    // The fourth conversion catches a tail: "1,2,3" gives 3, but "1,2,3x" gives 4 and is refused.
    // %u lets a minus sign through, yet -1 wraps to a huge number and fails the range test.
    if (std::sscanf(text.c_str(), "%u,%u,%u%c", &r, &g, &b, &tail) != 3 || r > 255 || g > 255 || b > 255)
        return false;
    colour = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
    return true;
}

// Used for statements, not for pixel rows. A line of blanks or of comment alone comes back empty;
// leading blanks stay otherwise, and the word reading skips them.
std::string withoutComment(const std::string& line) {
    const size_t hash = line.find('#');
    std::string s = hash == std::string::npos ? line : line.substr(0, hash);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    return s;
}

// Highest byte first, the order PNG uses for its numbers.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers type and data. An empty IEND thus
// takes 12 bytes: length 0, type, checksum.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    // An index, not a pointer, because the inserts may move the buffer.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

bool parseIconSource(const std::string& text, IconImage& image, std::string& error) {
    // The dot is transparent from the start, so a source that names it again is refused as a
    // duplicate.
    std::map<char, Colour> colours{{'.', {0, 0, 0, 0}}};
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    bool inPixels = false;
    int row = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNumber;
        if (inPixels) {
            // Once the pixels begin, a line is taken as it stands apart from its CR: a '#' starts
            // no comment here, and a trailing blank counts towards the width.
            std::string line = raw;
            while (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            // This test and the width test come before any write and keep the index below inside
            // rgba.
            if (row >= image.height) return fail("more pixel rows than the size says");
            if (static_cast<int>(line.size()) != image.width)
                return fail("a row of " + std::to_string(line.size()) + " pixels, not " + std::to_string(image.width));
            for (int x = 0; x < image.width; ++x) {
                const auto found = colours.find(line[static_cast<size_t>(x)]);
                if (found == colours.end()) return fail(std::string("no colour named '") + line[static_cast<size_t>(x)] + "'");
                // Four bytes a pixel: with width 16, row 2 and x 3 start at (2 * 16 + 3) * 4 =
                // 140.
                const size_t at = (static_cast<size_t>(row) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
                image.rgba[at] = found->second.r;
                image.rgba[at + 1] = found->second.g;
                image.rgba[at + 2] = found->second.b;
                image.rgba[at + 3] = found->second.a;
            }
            ++row;
            continue;
        }
        const std::string line = withoutComment(raw);
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "size") {
            int w = 0, h = 0;
            if (!(words >> w >> h) || w < 1 || h < 1 || w > 1024 || h > 1024) return fail("size needs WIDTH HEIGHT (1..1024)");
            image.width = w;
            image.height = h;
            image.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
        } else if (word == "colour") {
            std::string name, value;
            Colour colour;
            // The name is one byte, so a character that takes several bytes in UTF-8 is refused.
            if (!(words >> name >> value) || name.size() != 1 || !parseColour(value, colour))
                return fail("colour needs one character and R,G,B (0..255)");
            if (colours.count(name[0])) return fail(std::string("colour '") + name + "' named twice");
            colours[name[0]] = colour;
        } else if (word == "pixels") {
            // Width 0 stands for "no size yet", so the caller has to pass in a fresh image.
            if (image.width == 0) return fail("pixels before size");
            inPixels = true;
        } else {
            return fail("unknown statement '" + word + "'");
        }
    }
    if (!inPixels) return fail("no pixels");
    // Too many rows are caught as they come; too few show only at the end of the text.
    if (row != image.height) return fail(std::to_string(row) + " pixel rows, not " + std::to_string(image.height));
    return true;
}

IconImage scaleIcon(const IconImage& image, int size) {
    IconImage out;
    out.width = out.height = size;
    // Starts all zero, so a target pixel skipped below is fully transparent. The size must be at
    // least 1, as it divides both scales.
    out.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    // Source pixel i covers [i, i+1); target pixel j covers [j*s, (j+1)*s) in source units.
    const double sx = static_cast<double>(image.width) / size, sy = static_cast<double>(image.height) / size;
    for (int ty = 0; ty < size; ++ty)
        for (int tx = 0; tx < size; ++tx) {
            double sum[4] = {0, 0, 0, 0}, area = 0;
            const double x0 = tx * sx, x1 = (tx + 1) * sx, y0 = ty * sy, y1 = (ty + 1) * sy;
            for (int y = static_cast<int>(y0); y < image.height && y < y1; ++y)
                for (int x = static_cast<int>(x0); x < image.width && x < x1; ++x) {
                    // The shared area of source and target pixel. From 3 pixels to 2 the scale is
                    // 1.5: along one axis, target 0 takes pixel 0 with weight 1 and pixel 1 with
                    // weight 0.5.
                    const double w = (std::min<double>(x + 1, x1) - std::max<double>(x, x0)) *
                                     (std::min<double>(y + 1, y1) - std::max<double>(y, y0));
                    if (w <= 0) continue;
                    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                                    static_cast<size_t>(x)) * 4];
                    const double alpha = p[3] / 255.0;
                    // Weighting by alpha keeps the black behind transparent pixels out of the
                    // edges. Half opaque red 200 and half transparent gives red 200 at alpha 128,
                    // not red 100.
                    for (int c = 0; c < 3; ++c) sum[c] += w * alpha * p[c];
                    sum[3] += w * alpha;
                    area += w;
                }
            uint8_t* q = &out.rgba[(static_cast<size_t>(ty) * static_cast<size_t>(size) + static_cast<size_t>(tx)) * 4];
            // Nothing visible was covered, and the division by the alpha sum would be by zero.
            if (sum[3] <= 0 || area <= 0) continue;
            for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(std::min(255.0, sum[c] / sum[3] + 0.5));
            q[3] = static_cast<uint8_t>(std::min(255.0, 255.0 * sum[3] / area + 0.5));
        }
    return out;
}

bool writeIconPng(const std::string& fileName, const IconImage& image) {
    std::vector<uint8_t> raw;
    const size_t stride = static_cast<size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), image.rgba.begin() + static_cast<long>(y * stride),
                   image.rgba.begin() + static_cast<long>((y + 1) * stride));
    }
    // The buffer is made for the worst case; compress2 then sets packedSize to the bytes really
    // used, and the rest is cut off.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return false;
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(image.width));
    put32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    std::ofstream file(fileName, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // Also false when the file could not be opened, as the stream keeps its failed state through
    // the write.
    return static_cast<bool>(file.flush());
}

bool writeIconSource(const std::string& fileName, const std::string& name, const IconImage& image) {
    std::ofstream file(fileName);
    // The name goes in as given, so it must be a valid C++ identifier. The extern matters: a const
    // at namespace scope is otherwise private to its source file.
    file << "// Made by the icon tool from the icon's source; not edited by hand.\n#include <cstdint>\n\n"
         << "extern const int " << name << "_size = " << image.width << ";\n"
         << "extern const uint8_t " << name << "_rgba[] = {";
    // Without unsigned the stream would write each byte as a character instead of a number.
    for (size_t i = 0; i < image.rgba.size(); ++i) file << (i % 16 ? " " : "\n    ") << unsigned{image.rgba[i]} << ",";
    file << "\n};\n";
    return static_cast<bool>(file.flush());
}
