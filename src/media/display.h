// SPDX-License-Identifier: MIT
// The window on the display: how SDL presents it, the scale it opens at on the desktop, and
// the switch between window and fullscreen that every screen shares.
#pragma once

#include <SDL.h>

namespace pyrrhex {

// --- How SDL presents the window ----------------------------------------------------------
// Whether a window gets SDL 2's software renderer without framebuffer acceleration, the
// cheapest present there is for a window drawn 1:1, and for a scaled one where OpenGL would
// be a software rasteriser too: unless the player chose SDL_RENDER_DRIVER or
// SDL_FRAMEBUFFER_ACCELERATION, a window that is not fullscreen and whose scale
// (SDL12COMPAT_WINDOW_SCALING) is 1 gets it, and a scaled or fullscreen one gets it when
// software_opengl (no GPU draws: llvmpipe, softpipe) and keeps SDL's default otherwise.
// Each string is that variable's value, null when unset.
bool wants_software_presentation(const char* window_scaling, const char* render_driver,
                                 const char* framebuffer_acceleration, bool fullscreen,
                                 bool software_opengl);
// Before the window opens (and not on classic SDL, which has neither renderer): sets
// SDL_RENDER_DRIVER=software and SDL_FRAMEBUFFER_ACCELERATION=0 when the window wants the
// software presentation, and otherwise leaves SDL's choice (and the player's) alone. Asks
// the display whether OpenGL draws in software only for a scaled or fullscreen window.
void choose_presentation(bool fullscreen);
// Opens the 640x480 window; when that fails the software way, opens it again with SDL's
// default presentation. Null when the window cannot be opened at all.
SDL_Surface* open_window();

// --- The window on the display ----------------------------------------------------------
// Whether the SDL 1.2 the game runs on is SDL 1.2 itself (1.2.15 and before) rather than
// sdl12-compat (1.2.50 and later), which scales windows and reads its SDL12COMPAT_ variables.
bool is_classic_sdl(const SDL_version& linked);
bool runs_on_classic_sdl();
// The largest whole scale at which the 640x480 window, with room around it for the
// desktop's panels and the title bar, fits a desktop of that size; at least 1.
int window_scale_for(int desktop_w, int desktop_h);
// What the game sets before the window opens: SDL12COMPAT_WINDOW_SCALING to scale (0 for
// nothing) where the player set no scale and asked for no fullscreen, and
// SDL12COMPAT_SCALE_METHOD to nearest when nearest is set (where the player chose neither
// the scale nor the method). Nothing on classic SDL.
struct WindowScale {
    int scale;
    bool nearest;
};
WindowScale choose_window_scale(const char* window_scaling, const char* scale_method,
                                bool fullscreen, bool classic, int desktop_w, int desktop_h);
// Before SDL starts video, which is when sdl12-compat reads it: the scale method chosen.
void prefer_whole_pixels();
// After SDL starts video, before the window opens: the scale chosen for the desktop SDL
// reports.
void scale_window_to_desktop(bool fullscreen);
// Alt+Return and F11, which switch between window and fullscreen in every screen.
bool is_fullscreen_key(const SDL_Event& ev);
// The window lost the input focus or was minimised.
bool is_focus_lost(const SDL_Event& ev);
// Switches the screen between window and fullscreen: by SDL_WM_ToggleFullScreen where the
// driver can, else by setting the video mode again; the whole screen is pushed after.
void toggle_fullscreen();

} // namespace pyrrhex
