// SPDX-License-Identifier: MIT
// Pictures through libpng's simple API, where SDL_image is not at hand (Windows): every
// picture of the game is a PNG. The file is read through the system seam, so that a path
// outside ASCII opens everywhere.
#include "platform/platform.h"
#include "system/system.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace pyrrhex {

namespace {

std::vector<unsigned char> read_whole_file(const std::string& path) {
    std::vector<unsigned char> bytes;
    FILE* f = open_file(path, "rb");
    if (!f) return bytes;
    unsigned char chunk[16384];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

} // namespace

SDL_Surface* load_picture(const std::string& path) {
    const std::vector<unsigned char> bytes = read_whole_file(path);
    if (bytes.empty()) {
        SDL_SetError("Couldn't open %s", path.c_str());
        return nullptr;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        SDL_SetError("%s: %s", path.c_str(), image.message);
        return nullptr;
    }
    // As SDL_image gives them: RGB stays RGB, and a picture with alpha keeps it.
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const int depth = alpha ? 32 : 24;
    const Uint32 r = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0x000000FF : (alpha ? 0xFF000000 : 0xFF0000);
    const Uint32 g = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0x0000FF00 : (alpha ? 0x00FF0000 : 0x00FF00);
    const Uint32 b = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0x00FF0000 : (alpha ? 0x0000FF00 : 0x0000FF);
    const Uint32 a = !alpha ? 0 : SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0xFF000000 : 0x000000FF;
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, static_cast<int>(image.width),
                                                static_cast<int>(image.height), depth, r, g, b, a);
    if (!surface) {
        png_image_free(&image);
        return nullptr;
    }
    // An SDL whose surfaces all have four bytes a pixel (emscripten's) gets RGBA whatever
    // was asked for; such a surface's pixels are there only while it is locked.
    if (surface->format->BytesPerPixel == 4) image.format = PNG_FORMAT_RGBA;
    const bool read =
        SDL_LockSurface(surface) == 0 &&
        png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr);
    SDL_UnlockSurface(surface);
    if (!read) {
        SDL_SetError("%s: %s", path.c_str(), image.message);
        png_image_free(&image);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

} // namespace pyrrhex
