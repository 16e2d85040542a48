// SPDX-License-Identifier: MIT
// Reading and writing 24-bit RGB (and keyed RGBA) PNG files through libpng, for the generator and
// the tests.
#pragma once

#include "picture.h"

#include <string>

namespace assetgen {

// Writes the picture as an 8-bit RGB PNG with no time stamp, so equal pictures give equal
// bytes. Creates missing parent directories. Returns false (with a message on stderr)
// on any failure.
bool write_png(const std::string& path, const Picture& pic);
// The same as an 8-bit RGBA PNG: pure white pixels fully transparent, all others opaque
// (for pictures shown outside the game, such as the desktop icons).
bool write_png_with_alpha(const std::string& path, const Picture& pic);

// Reads any PNG that libpng can expand to 8-bit RGB (alpha is dropped). Returns false
// on failure and leaves pic empty.
bool read_png(const std::string& path, Picture& pic);

// Creates every missing directory on the way to path's parent directory.
bool make_parent_dirs(const std::string& path);

} // namespace assetgen
