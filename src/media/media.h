// SPDX-License-Identifier: MIT
// The media layer: SDL start-up, every loaded asset, the loading screen, and the drawing,
// sound, clock and event primitives through which all screens reach SDL.
#pragma once

#include "media/asset_names.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <string>

namespace pyrrhex {

// --- Assets, filled once by setup and kept until pyrrhex_shutdown ---------------------
extern SDL_Surface* screen;                         // the 640x480, 16-bit display surface
extern std::array<SDL_Surface*, num_images> images; // display format, white colour key
extern std::array<Mix_Chunk*, num_sounds> sounds;   // only when use_sound is 1
extern Mix_Music* title_music;
extern Mix_Music* highscore_music;
extern std::array<Mix_Music*, num_game_musics> game_musics;
extern SDL_Surface* zen_background; // the plain background, display format, no colour key
extern SDL_Rect option_box;         // the bounding box of the title menu's six entries

// The directory assets are loaded from, ending in '/': $PYRRHEX_DATA when set and not
// empty; otherwise the installed data tree when the binary runs from an install; otherwise
// the data root the game was built with (by default the tree its build generated).
std::string data_root();
// The full path of an asset given relative to the data root.
std::string asset_path(const char* relative);

// Starts SDL, the mixer and the window, loads every asset behind the loading bar, builds
// the plain background and option_box, and seeds rand. Ends the process with status 1 on
// any fatal failure; a refused audio device or fullscreen mode only switches it off.
void setup();
// Sets the window icon from images/icon.png.
void seticon();

// --- How SDL presents the window ----------------------------------------------------------
// Whether a window gets SDL 2's software renderer without framebuffer acceleration, the
// cheapest present there is for a window drawn 1:1: only when it is not fullscreen, its
// scale (SDL12COMPAT_WINDOW_SCALING) is 1 and the player chose neither SDL_RENDER_DRIVER
// nor SDL_FRAMEBUFFER_ACCELERATION. Each argument is that variable's value, null when unset.
bool wants_software_presentation(const char* window_scaling, const char* render_driver,
                                 const char* framebuffer_acceleration, bool fullscreen);
// Before SDL starts video: sets SDL_RENDER_DRIVER=software and
// SDL_FRAMEBUFFER_ACCELERATION=0 when the window wants the software presentation, and
// otherwise leaves SDL's choice (and the player's) alone.
void choose_presentation(bool fullscreen);
// Opens the 640x480 window; when that fails the software way, opens it again with SDL's
// default presentation. Null when the window cannot be opened at all.
SDL_Surface* open_window();

// Pieces of setup, for the tests.
// Where loading-bar step k (1..118) puts image 1 (w1 x h1), below a loading picture h0 high.
SDL_Rect loading_bar_step_rect(int k, int h0, int w1, int h1);
// The title menu's box, from the sizes of the six highlighted entry pictures.
SDL_Rect compute_option_box(const std::array<SDL_Surface*, num_images>& pictures);
// The plain background in the display format: black, a grey wall band, a green field.
SDL_Surface* make_plain_background();

// --- Drawing primitives ------------------------------------------------------------------
void my_blit(SDL_Surface* src, SDL_Rect* src_rect, SDL_Surface* dst, SDL_Rect* dst_rect);
void my_updaterect(SDL_Surface* surface, int x, int y, int w, int h);
void my_fillrect(SDL_Surface* surface, SDL_Rect* rect, Uint32 colour);
// Restores the background (image 41, or the plain one in zen) under rect on screen.
void erase(SDL_Rect rect);
int widest(int a, int b);

// The dirty-rectangle list of a game frame: cleared at its start, pushed at its end.
constexpr int max_rects = 904;
extern std::array<SDL_Rect, max_rects> rects;
extern int num_rects;
// Appends a rectangle; a rectangle past the list's end is dropped.
void addrect(SDL_Rect rect);
// Pushes rects[0 .. num_rects-1] to the display in one call.
void my_updaterects();

// Plays a sound once on a channel (-1: the first free one) when sound is on, centred.
void playsound(int sound, int channel);

// A screen loop's music step: when sound is on and nothing plays, starts the track once
// at the music volume, so it restarts within one loop period of its end.
void keep_music_playing(Mix_Music* music);
// The same for a game: when sound is on and nothing plays, starts game track rand() % 3; the
// random number is drawn only then, so a game's sequence of draws stays exact.
void keep_game_music_playing();

// --- Clock and events -------------------------------------------------------------------
// Every loop reads the clock, sleeps and polls through these, so tests can put a virtual
// clock and a script of events behind them, and see what reaches the display.
struct Platform {
    Uint32 (*getticks)();
    void (*delay)(Uint32 ms);
    int (*pollevent)(SDL_Event* event);
    void (*pushed)(const SDL_Rect& rect); // told of every rectangle pushed; may be null
};
extern Platform platform; // SDL_GetTicks, present_then_sleep, SDL_PollEvent, no observer

// The game's real wait, behind my_delay: lets the display present what is due, then sleeps
// only what is left of ms, so that the present is part of the wait; a present that takes
// longer than ms leaves nothing to sleep. Every wait is an SDL_Delay.
void present_then_sleep(Uint32 ms);
// The clock and the sleep present_then_sleep uses, for the tests.
struct WaitClock {
    Uint32 (*getticks)();
    void (*delay)(Uint32 ms);
};
extern WaitClock wait_clock; // SDL_GetTicks, SDL_Delay

Uint32 my_getticks();
void my_delay(Uint32 ms);
int my_pollevent(SDL_Event* event);

} // namespace pyrrhex
