// SPDX-License-Identifier: MIT
// The pictures of the playfield: what tools/images draws, shared by write_sprites, the
// contact sheet and the tests.
#pragma once

#include "common/picture.h"
#include "pixmap.h"

#include <string>
#include <vector>

namespace assetgen::playfield {

// Where the playfield background keeps its places (both detail settings show the same).
namespace field {
constexpr int left = 31, right = 607;           // wall and lawn columns, inclusive
constexpr int wall_top = 39, wall_bottom = 126; // the brick wall the bomber runs along
constexpr int lawn_top = 127, lawn_bottom = 439;
constexpr int kerb_top = 432; // the kerb stones close the lawn at its bottom edge
constexpr int score_x = 416, score_y = 2, score_w = 192, score_h = 32;
} // namespace field

// The detailed 640x480 playfield background: night sky, brick wall, lawn. No white.
Picture draw_background();

// A 64x64 speckled paint texture made of the three shades given (main, light, dark).
Picture draw_spray_texture(Rgb main, Rgb light, Rgb dark, int seed);

// One picture of the game's image table that comes from a pixel map of the sprite sheet.
struct SpriteEntry {
    int image;           // number in the image table
    std::string map;     // map name in data/images/sprites.txt
    std::string palette; // "base" or a variant
};
const std::vector<SpriteEntry>& sprite_entries();

constexpr int icon_key = -1; // the window icon has no image number

// The sizes of the desktop icons, each drawn at its own size; white is transparent.
constexpr int desktop_icon_sizes[] = {16, 24, 32, 48, 64, 128, 256};
Picture draw_desktop_icon(int size);
// The web app's icons: the desktop's tile at these sizes, and a maskable one, opaque to its
// corners, with the bomb inside the middle that a launcher's mask keeps.
constexpr int web_icon_sizes[] = {192, 512};
constexpr int maskable_icon_size = 512;
Picture draw_maskable_icon(int size);

// Builds every picture that write_sprites writes, keyed by image number (41..98) and
// icon_key for the window icon, from the sheet at src_dir + "images/sprites.txt".
bool build_sprites(const std::string& src_dir, std::vector<std::pair<int, Picture>>& out,
                   std::string& error);

} // namespace assetgen::playfield
