// SPDX-License-Identifier: MIT
// How SDL presents the window: the cheapest way where it is safe, SDL's default elsewhere.
#include "media/display.h"
#include "system/system.h"

#include <cstdlib>

namespace pyrrhex {

namespace {

constexpr const char* render_driver = "SDL_RENDER_DRIVER";
constexpr const char* framebuffer_acceleration = "SDL_FRAMEBUFFER_ACCELERATION";

// Whether the variables SDL reads are the ones this process set itself.
bool chose_software = false;

void forget_software_choice() {
    if (!chose_software) return;
    set_environment(render_driver, nullptr);
    set_environment(framebuffer_acceleration, nullptr);
    chose_software = false;
}

bool is_scaled(const char* window_scaling) {
    if (!window_scaling) return false;
    // sdl12-compat reads the scale as a number and keeps 1 for anything not above zero.
    const double scale = std::strtod(window_scaling, nullptr);
    return scale > 0 && scale != 1;
}

} // namespace

bool wants_software_presentation(const char* window_scaling, const char* render_driver_set,
                                 const char* framebuffer_acceleration_set, bool fullscreen,
                                 bool software_opengl) {
    if (render_driver_set || framebuffer_acceleration_set) return false;
    if (fullscreen || is_scaled(window_scaling)) return software_opengl;
    return true;
}

void choose_presentation(bool fullscreen) {
    forget_software_choice();
    if (runs_on_classic_sdl()) return;
    const char* scaling = std::getenv("SDL12COMPAT_WINDOW_SCALING");
    const char* driver = std::getenv(render_driver);
    const char* acceleration = std::getenv(framebuffer_acceleration);
    // Only a scaled or fullscreen window asks the display; the answer costs a connection.
    const bool scaled = fullscreen || is_scaled(scaling);
    const bool software_opengl = scaled && !driver && !acceleration && opengl_is_software();
    if (!wants_software_presentation(scaling, driver, acceleration, fullscreen, software_opengl))
        return;
    set_environment(render_driver, "software");
    set_environment(framebuffer_acceleration, "0");
    chose_software = true;
}

SDL_Surface* open_window() {
    SDL_Surface* window = SDL_SetVideoMode(640, 480, 16, 0);
    if (window || !chose_software) return window;
    forget_software_choice();
    return SDL_SetVideoMode(640, 480, 16, 0);
}

} // namespace pyrrhex
