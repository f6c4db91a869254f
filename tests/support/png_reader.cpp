/*
 * Loads a palette PNG through libpng into plain vectors. The outer function owns the FILE and
 * closes it whatever the result, while the inner one frees the libpng structs before it returns. A
 * failure part way can leave size, palette or pixels filled in, so callers must go by ok.
 */
#include "tests/support/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

// libpng reports errors by a long jump back here; nothing with a destructor lives in this frame.
bool readPngFrom(FILE* file, PngPicture& picture) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null struct is caught before setjmp touches it, and the jump target is set before the
    // reading calls, which can fail.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // No conversions are asked of libpng, so the one-byte-a-pixel buffer below fits only this
    // format.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    for (int i = 0; i < count; i++) {
        picture.palette.push_back(colours[i].red);
        picture.palette.push_back(colours[i].green);
        picture.palette.push_back(colours[i].blue);
    }
    // Sized before the row pointers are taken, as a later resize could move the storage under
    // them.
    picture.indices.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    std::vector<png_bytep> rows;
    for (int y = 0; y < picture.height; y++)
        rows.push_back(picture.indices.data() + static_cast<size_t>(y) * picture.width);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

PngPicture readIndexedPng(const std::string& path) {
    PngPicture picture;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return picture;
    picture.ok = readPngFrom(file, picture);
    fclose(file);
    return picture;
}
