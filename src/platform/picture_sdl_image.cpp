// SPDX-License-Identifier: MIT
// Pictures through SDL_image, where the system has it (Linux, the browser).
#include "platform/platform.h"

#include <SDL_image.h>

namespace pyrrhex {

SDL_Surface* load_picture(const std::string& path) {
    return IMG_Load(path.c_str());
}

} // namespace pyrrhex
