// SPDX-License-Identifier: MIT
// The window on the display: which SDL 1.2 runs the game, the scale that fits the desktop,
// and the fullscreen key every screen shares.
#include "media/display.h"
#include "media/assets.h"
#include "media/drawing.h"
#include "platform/platform.h"
#include "system/system.h"

#include <cstdlib>

namespace pyrrhex {

namespace {

constexpr const char* window_scaling = "SDL12COMPAT_WINDOW_SCALING";
constexpr const char* scale_method = "SDL12COMPAT_SCALE_METHOD";

// What a desktop keeps for itself around a window: panels, docks, the title bar, borders.
constexpr int room_across = 80;
constexpr int room_down = 100;

// Opens the 640x480 screen anew, windowed or fullscreen, and puts back what it showed: for
// an SDL whose driver cannot switch an open window. Returns whether the new mode opened.
bool reopen_screen(bool fullscreen) {
    SDL_Surface* shown = display_copy(screen);
    const Uint32 flags = screen->flags & SDL_FULLSCREEN;
    SDL_Surface* opened = SDL_SetVideoMode(640, 480, 16, fullscreen ? SDL_FULLSCREEN : 0);
    if (!opened) opened = SDL_SetVideoMode(640, 480, 16, flags);
    if (opened) screen = opened;
    if (shown) {
        my_blit(shown, nullptr, screen, nullptr);
        SDL_FreeSurface(shown);
    }
    return opened && (screen->flags & SDL_FULLSCREEN) == (fullscreen ? SDL_FULLSCREEN : 0u);
}

} // namespace

bool is_classic_sdl(const SDL_version& linked) {
    // sdl12-compat reports 1.2.50 and later; SDL 1.2 itself ended at 1.2.15.
    return linked.major == 1 && linked.minor == 2 && linked.patch < 50;
}

bool runs_on_classic_sdl() {
    return is_classic_sdl(*SDL_Linked_Version());
}

int window_scale_for(int desktop_w, int desktop_h) {
    int scale = 1;
    while (640 * (scale + 1) + room_across <= desktop_w &&
           480 * (scale + 1) + room_down <= desktop_h)
        ++scale;
    return scale;
}

WindowScale choose_window_scale(const char* player_scaling, const char* player_method,
                                bool fullscreen, bool classic, int desktop_w, int desktop_h) {
    WindowScale choice{0, false};
    if (classic) return choice; // it cannot scale, and reads none of these
    if (!player_scaling && !fullscreen) {
        const int scale = window_scale_for(desktop_w, desktop_h);
        if (scale > 1) choice.scale = scale;
    }
    // Whole pixels wherever the game itself scales, in a window or fullscreen; a player who
    // chose the scale has chosen how it looks too.
    choice.nearest = !player_method && !player_scaling;
    return choice;
}

void prefer_whole_pixels() {
    // sdl12-compat reads the method as video starts, before the desktop's size is known.
    if (choose_window_scale(std::getenv(window_scaling), std::getenv(scale_method), false,
                            runs_on_classic_sdl(), 0, 0)
            .nearest)
        set_environment(scale_method, "nearest");
}

void scale_window_to_desktop(bool fullscreen) {
    // Before any mode is set, SDL tells the desktop's own size.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    const WindowScale choice = choose_window_scale(
        std::getenv(window_scaling), std::getenv(scale_method), fullscreen, runs_on_classic_sdl(),
        info ? info->current_w : 0, info ? info->current_h : 0);
    if (choice.scale > 1) set_environment(window_scaling, std::to_string(choice.scale).c_str());
}

bool is_fullscreen_key(const SDL_Event& ev) {
    if (ev.type != SDL_KEYDOWN) return false;
    const SDLKey sym = ev.key.keysym.sym;
    return sym == SDLK_F11 || (sym == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT) != 0);
}

bool is_focus_lost(const SDL_Event& ev) {
    return ev.type == SDL_ACTIVEEVENT && ev.active.gain == 0 &&
           (ev.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0;
}

void toggle_fullscreen() {
    if (!screen) return;
    const bool to_fullscreen = (screen->flags & SDL_FULLSCREEN) == 0;
    if (!SDL_WM_ToggleFullScreen(screen) && !reopen_screen(to_fullscreen)) {
        warning(to_fullscreen ? "I could not switch to fullscreen video."
                              : "I could not switch back to a window.");
    }
    // Whatever the switch did to the display, the whole screen is shown again.
    my_updaterect(screen, 0, 0, 640, 480);
}

} // namespace pyrrhex
