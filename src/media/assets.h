// SPDX-License-Identifier: MIT
// Every loaded asset and the start-up that loads them: SDL, the mixer and the window
// opened, each picture, sound and piece of music read behind the loading bar, the plain
// background and the title menu's box. Filled once by setup and kept until the program ends.
#pragma once

#include "media/asset_names.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <string>

namespace pyrrhex {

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

// Reports a failure that switches a feature off: the game goes on.
void warning(const char* what);

// Where loading-bar step k (1..118) puts image 1 (w1 x h1), below a loading picture h0 high.
SDL_Rect loading_bar_step_rect(int k, int h0, int w1, int h1);
// The title menu's box, from the sizes of the six highlighted entry pictures.
SDL_Rect compute_option_box(const std::array<SDL_Surface*, num_images>& pictures);
// The plain background in the display format: black, a grey wall band, a green field.
SDL_Surface* make_plain_background();

} // namespace pyrrhex
