// SPDX-License-Identifier: MIT
// PNG input and output for the asset generator and the tests, on top of libpng.
#include "png_io.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace assetgen {

// For /a/b/c.png this makes /a and then /a/b. The last part is not made, as no slash follows it.
// The search starts at 1 so that a leading slash does not give an empty name.
bool make_parent_dirs(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string dir = path.substr(0, slash);
        // Trying first and accepting EEXIST needs no separate test for existence, and another
        // process making the same folder meanwhile does no harm.
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "cannot create %s: %s\n", dir.c_str(), std::strerror(errno));
            return false;
        }
    }
    return true;
}

namespace {

// Writes RGB, or RGBA in which pure white is fully transparent and every other pixel opaque.
bool write_png_as(const std::string& path, const Picture& pic, bool alpha) {
    // The size test keeps pic.at inside px in the loops below.
    if (pic.w <= 0 || pic.h <= 0 || pic.px.size() != static_cast<std::size_t>(pic.w) * pic.h) {
        std::fprintf(stderr, "%s: picture has no pixels\n", path.c_str());
        return false;
    }
    if (!make_parent_dirs(path)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const int channels = alpha ? 4 : 3;
    // Made before setjmp, so that a jump out of libpng does not bypass its construction and it is
    // freed normally on return.
    std::vector<png_byte> row(static_cast<std::size_t>(pic.w) * channels);
    bool ok = png && info;
    // setjmp returns 0 at first. An error in a libpng call below jumps back here with a non-zero
    // value, which skips the writing but still reaches the cleanup.
    if (ok && setjmp(png_jmpbuf(png)))
        ok = false;
    else if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, pic.w, pic.h, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (int y = 0; y < pic.h; ++y) {
            for (int x = 0; x < pic.w; ++x) {
                Rgb c = pic.at(x, y);
                png_byte* p = &row[static_cast<std::size_t>(x) * channels];
                p[0] = static_cast<png_byte>(red_of(c));
                p[1] = static_cast<png_byte>(green_of(c));
                p[2] = static_cast<png_byte>(blue_of(c));
                if (alpha) p[3] = c == transparent ? 0 : 255;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Closing flushes the buffered bytes, so a full disk may only show here.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "cannot write %s: libpng failed\n", path.c_str());
    return ok;
}

} // namespace

bool write_png(const std::string& path, const Picture& pic) {
    return write_png_as(path, pic, false);
}

bool write_png_with_alpha(const std::string& path, const Picture& pic) {
    return write_png_as(path, pic, true);
}

bool read_png(const std::string& path, Picture& pic) {
    // Cleared first and filled only after the last read, so a failure leaves an empty picture, not
    // an old or half-read one.
    pic = Picture();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    std::vector<png_byte> row;
    if (ok && setjmp(png_jmpbuf(png))) {
        ok = false;
    } else if (ok) {
        png_init_io(png, f);
        png_read_info(png, info);
        // These four requests turn palette, grey, 16-bit and alpha images into three bytes per
        // pixel, which the row indexing below relies on. They must come before
        // png_read_update_info, which makes the row size describe the converted rows.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
        png_read_update_info(png, info);
        int w = static_cast<int>(png_get_image_width(png, info));
        int h = static_cast<int>(png_get_image_height(png, info));
        row.resize(png_get_rowbytes(png, info));
        Picture out(w, h);
        for (int y = 0; y < h; ++y) {
            png_read_row(png, row.data(), nullptr);
            for (int x = 0; x < w; ++x)
                out.at(x, y) = rgb(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
        }
        png_read_end(png, nullptr);
        pic = std::move(out);
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    std::fclose(f);
    return ok;
}

} // namespace assetgen
