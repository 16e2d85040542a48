// SPDX-License-Identifier: MIT
// Picture loading, whichever loader the build chose: the sizes, formats and exact pixels of
// an RGB and a keyed RGBA PNG, and a missing or broken file.
#include "harness.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace pyrrhex {
namespace {

// A 5x3 picture in which every pixel has its own colour, and one pure white pixel.
assetgen::Picture distinct_picture() {
    assetgen::Picture pic(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            pic.at(x, y) = assetgen::rgb(40 * x + 1, 70 * y + 2, 7 * x + y);
    pic.at(4, 2) = assetgen::rgb(255, 255, 255);
    return pic;
}

struct Pixel {
    Uint8 r, g, b, a;
};

Pixel pixel_at(SDL_Surface* s, int x, int y) {
    // Rows are stepped by pitch, not by width times pixel size, because SDL may pad them.
    const Uint8* p =
        static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 value = 0;
    // The value is built byte by byte since a 24-bit pixel has no integer type of its own, and a
    // 32-bit read would take in a neighbouring byte. For three bytes the shifts are 0, 8, 16 on a
    // little-endian machine and 16, 8, 0 on a big-endian one.
    for (int i = 0; i < s->format->BytesPerPixel; ++i)
        value |=
            static_cast<Uint32>(p[i])
            << (SDL_BYTEORDER == SDL_LIL_ENDIAN ? 8 * i : 8 * (s->format->BytesPerPixel - 1 - i));
    Pixel px{};
    // For a format without an alpha mask SDL reports alpha as 255, which the RGB case relies on.
    SDL_GetRGBA(value, s->format, &px.r, &px.g, &px.b, &px.a);
    return px;
}

TEST(LoadPicture, KeepsTheFormatAndEveryPixelOfRgbAndRgbaPictures) {
    test::TempDir dir;
    const assetgen::Picture pic = distinct_picture();
    struct Case {
        const char* name;
        bool alpha;
    };
    for (Case c : {Case{"/rgb.png", false}, Case{"/rgba.png", true}}) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path + c.name;
        ASSERT_TRUE(c.alpha ? assetgen::write_png_with_alpha(path, pic)
                            : assetgen::write_png(path, pic));
        SDL_Surface* s = load_picture(path);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        EXPECT_EQ(s->w, 5);
        EXPECT_EQ(s->h, 3);
        EXPECT_EQ(s->format->BitsPerPixel, c.alpha ? 32 : 24);
        EXPECT_EQ(s->format->Amask != 0, c.alpha);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const Pixel got = pixel_at(s, x, y);
                const assetgen::Rgb want = pic.at(x, y);
                EXPECT_EQ(got.r, assetgen::red_of(want)) << x << "," << y;
                EXPECT_EQ(got.g, assetgen::green_of(want)) << x << "," << y;
                EXPECT_EQ(got.b, assetgen::blue_of(want)) << x << "," << y;
                const bool white = x == 4 && y == 2;
                // Only the white pixel of the RGBA file is transparent, and its colour must still
                // read as 255, 255, 255.
                EXPECT_EQ(got.a, c.alpha && white ? 0 : 255) << x << "," << y;
            }
        SDL_FreeSurface(s);
    }
}

TEST(LoadPicture, MissingAndBrokenFilesGiveNullAndAnError) {
    test::TempDir dir;
    const std::string broken = dir.path + "/broken.png";
    FILE* f = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("\x89PNG\r\n\x1a\n but nothing after the signature", f);
    std::fclose(f);
    for (const std::string& path : {dir.path + "/missing.png", broken}) {
        // SDL keeps its last error text until it is replaced, so this marker proves that the
        // message comes from this very load.
        SDL_SetError("none");
        EXPECT_EQ(load_picture(path), nullptr) << path;
        EXPECT_STRNE(SDL_GetError(), "none") << path;
    }
}

} // namespace
} // namespace pyrrhex
