// SPDX-License-Identifier: MIT
// pyrrhex-assets: writes the game's whole data tree (pictures, sounds, music) from data/,
// the desktop icons and the web app's.
#include "assetgen.h"

#include <cstdio>
#include <string>

namespace {

std::string with_slash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 6) {
        std::fprintf(
            stderr,
            "Usage: %s SOURCE_DIR OUTPUT_ROOT CONTACT_SHEET.png [ICON_ROOT [WEB_ICON_DIR]]\n",
            argv[0]);
        return 2;
    }
    const std::string src = with_slash(argv[1]);
    const std::string out = with_slash(argv[2]);
    bool ok = assetgen::write_sprites(src, out) && assetgen::write_lettering(src, out) &&
              assetgen::write_sounds(src, out) && assetgen::write_music(src, out) &&
              assetgen::write_contact_sheet(out, argv[3]) &&
              (argc < 5 || assetgen::write_desktop_icons(with_slash(argv[4]))) &&
              (argc < 6 || assetgen::write_web_icons(with_slash(argv[5])));
    return ok ? 0 : 1;
}
