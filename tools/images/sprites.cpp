// SPDX-License-Identifier: MIT
// write_sprites: the playfield's pictures (background, buckets, bombs, bomber, droplets,
// score digits, badge, spray textures) and the window icon, written where the game loads them.
#include "assetgen.h"
#include "common/png_io.h"
#include "images.h"
#include "media/asset_names.h"
#include "paint.h"

#include <cstdio>
#include <set>

namespace assetgen::playfield {

namespace {

constexpr int background_image = 41;
constexpr Rgb icon_ground = 0x0B1026;

struct Texture {
    int image;
    Rgb main, light, dark;
};
// The three paints of the high-score screen: cyan, black, blue.
constexpr Texture spray_textures[] = {
    {96, 0x38C8E0, 0x8AE8F4, 0x1C8CB0},
    {97, 0x16161C, 0x34343E, 0x000000},
    {98, 0x2B5BD6, 0x6F9BFF, 0x17337A},
};

// The window icon: a lit bomb on a night-blue tile (the icon mask shows every pixel, so
// it has no transparent areas).
Picture make_icon(const SpriteSheet& sheet, std::string& error) {
    Picture bomb;
    if (!render_map(sheet, "bomb-1", "base", bomb, error)) return bomb;
    Picture icon(bomb.w, bomb.h, icon_ground);
    blit(icon, bomb, 0, 0, true);
    return icon;
}

} // namespace

const std::vector<SpriteEntry>& sprite_entries() {
    static const std::vector<SpriteEntry> entries = [] {
        std::vector<SpriteEntry> e;
        // Player one's pictures in the base palette, player two's the same maps in red.
        const char* const palettes[] = {"base", "red"};
        const char* const thin_buckets[] = {"thin-bucket-1", "thin-bucket-2", "thin-bucket-2"};
        for (int p = 0; p < 2; ++p) {
            for (int i = 0; i < 3; ++i) {
                e.push_back({42 + 3 * p + i, "wide-bucket-" + std::to_string(i + 1), palettes[p]});
                e.push_back({48 + 3 * p + i, thin_buckets[i], palettes[p]});
            }
            for (int d = 0; d < 10; ++d)
                e.push_back({71 + 10 * p + d, "digit-" + std::to_string(d), palettes[p]});
        }
        for (int i = 0; i < 4; ++i)
            e.push_back({54 + i, "bomb-" + std::to_string(i), "base"});
        e.push_back({58, "explosion-1", "base"});
        e.push_back({59, "explosion-2", "base"});
        e.push_back({60, "bomber-sad", "base"});
        e.push_back({61, "bomber-happy", "base"});
        e.push_back({62, "bomber-amazed", "base"});
        // droplets 63..70, turning clockwise from straight up
        const char* const directions[] = {"up",   "right-up",  "right", "right-down",
                                          "down", "left-down", "left",  "left-up"};
        for (int i = 0; i < 8; ++i)
            e.push_back({63 + i, std::string("drop-") + directions[i], "base"});
        e.push_back({91, "high-score-badge", "base"});
        return e;
    }();
    return entries;
}

bool build_sprites(const std::string& src_dir, std::vector<std::pair<int, Picture>>& out,
                   std::string& error) {
    out.clear();
    SpriteSheet sheet;
    if (!load_sheet(src_dir + "images/sprites.txt", sheet, error)) return false;
    out.emplace_back(background_image, draw_background());
    for (const SpriteEntry& e : sprite_entries()) {
        Picture pic;
        if (!render_map(sheet, e.map, e.palette, pic, error)) {
            error = "image " + std::to_string(e.image) + ": " + error;
            return false;
        }
        out.emplace_back(e.image, std::move(pic));
    }
    for (const Texture& t : spray_textures)
        out.emplace_back(t.image, draw_spray_texture(t.main, t.light, t.dark, t.image));
    Picture icon = make_icon(sheet, error);
    if (icon.w == 0) return false;
    out.emplace_back(icon_key, std::move(icon));
    return true;
}

} // namespace assetgen::playfield

namespace assetgen {

bool write_sprites(const std::string& src_dir, const std::string& out_root) {
    std::vector<std::pair<int, Picture>> pictures;
    std::string error;
    if (!playfield::build_sprites(src_dir, pictures, error)) {
        std::fprintf(stderr, "sprites: %s\n", error.c_str());
        return false;
    }
    std::set<std::string> written; // two image numbers may share one file
    for (const auto& [image, pic] : pictures) {
        const std::string rel =
            image == playfield::icon_key ? pyrrhex::icon_name : pyrrhex::image_names[image];
        if (!written.insert(rel).second) continue;
        if (!write_png(out_root + rel, pic)) return false;
    }
    return true;
}

} // namespace assetgen
