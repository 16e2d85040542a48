// SPDX-License-Identifier: MIT
// The asset generator's pieces. Each writes its share of the data tree under out_root (an
// absolute path ending in '/') from the sources under src_dir (the project's data/ folder,
// ending in '/'), and returns false after printing what went wrong.
#pragma once

#include <string>

namespace assetgen {

bool write_sprites(const std::string& src_dir, const std::string& out_root);   // tools/images
bool write_lettering(const std::string& src_dir, const std::string& out_root); // tools/lettering
bool write_sounds(const std::string& src_dir, const std::string& out_root);    // tools/sounds
bool write_music(const std::string& src_dir, const std::string& out_root);     // tools/music

// The desktop icons, as the hicolor theme lays them out under icon_root (ending in '/'):
// NxN/apps/pyrrhex.png for every size (tools/images).
bool write_desktop_icons(const std::string& icon_root);
// The web app's icons, icon-192.png, icon-512.png and icon-maskable-512.png, in dir.
bool write_web_icons(const std::string& dir);

// One PNG showing every picture of the game's image table with its number (tools/images).
bool write_contact_sheet(const std::string& out_root, const std::string& sheet_path);

} // namespace assetgen
