// SPDX-License-Identifier: MIT
// Where the game finds its pictures, sounds and music: $PYRRHEX_DATA, else the installed
// data tree beside an installed binary, else the tree this build generated.
#include "media/assets.h"
#include "system/system.h"

#include <cstdlib>

namespace pyrrhex {

namespace {

// The data tree of an installed game, found from where the running binary is: the install
// puts the binary in <prefix>/games/ and the data in <prefix>/share/games/pyrrhex/, so the
// one lies at a fixed relative path from the other, whatever the prefix and DESTDIR were.
// Empty when the binary has no such tree beside it, as in the build tree.
std::string installed_data_root() {
    std::string root = PYRRHEX_INSTALLED_DATA;
    if (!is_absolute_path(root)) {
        const std::string dir = executable_dir();
        if (dir.empty()) return "";
        root = dir + root;
    }
    // The canonical form names every asset without "..", and exists only for a real tree.
    return canonical_path(root);
}

} // namespace

std::string data_root() {
    const char* env = std::getenv("PYRRHEX_DATA");
    static const std::string installed = installed_data_root();
    std::string root = (env && *env) ? env : !installed.empty() ? installed : PYRRHEX_DATA_ROOT;
    if (root.back() != '/') root += '/';
    return root;
}

std::string asset_path(const char* relative) {
    return data_root() + relative;
}

} // namespace pyrrhex
