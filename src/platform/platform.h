// SPDX-License-Identifier: MIT
// What differs between the SDL 1.2s the game runs on: every target provides each function
// here, in one source file per SDL (platform_sdl12.cpp for SDL 1.2 and sdl12-compat,
// platform_emscripten.cpp for emscripten's own) and one per picture loader
// (picture_sdl_image.cpp, picture_libpng.cpp), chosen by the build. These files call SDL,
// SDL_mixer and the operating-system seam only; the media layer above builds on them.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace pyrrhex {

// --- Pictures -----------------------------------------------------------------------------
// Loads a PNG picture into a new surface in its own format (RGB, or RGBA when it has alpha);
// null with SDL's error set when it cannot. SDL_image where the system has it, libpng where
// not.
SDL_Surface* load_picture(const std::string& path);
// A copy of picture in the display's format; null when it cannot be made.
SDL_Surface* display_copy(SDL_Surface* picture);
// Makes pure white (255, 255, 255) transparent in a display-format picture; -1 on failure.
int make_white_transparent(SDL_Surface* picture);
// Gives the window the icon (every pixel of it opaque), where the system shows one.
void set_window_icon(SDL_Surface* icon);
// SDL_BlitSurface as SDL 1.2 has it: the source rectangle (or all of src) to the place dst_rect
// names, clipped to dst, and dst_rect (when given) set to the part that was drawn.
void blit_surface(SDL_Surface* src, SDL_Rect* src_rect, SDL_Surface* dst, SDL_Rect* dst_rect);

// --- Sound --------------------------------------------------------------------------------
// A WAV sound read whole into a chunk; null when that fails.
Mix_Chunk* load_sound(const std::string& path);
// Mix_OpenAudio on the system's sound output (a browser's pulls the mixer's chunks when the
// format is 16-bit stereo); false (SDL's error set) when there is none, and then nothing of
// it is left behind, so that the game plays on without sound as with sound turned off.
bool open_mixer(int rate, Uint16 format, int channels, int chunk_samples);
// Whether the sound output is playing on: a sound that starts now will end. On a desktop
// always; in a browser only while the page's AudioContext runs and its clock moves, which a
// page that may not make sound (sound blocked, no sound device, no key pressed yet) never
// sees, its mixer then standing still with every sound in it.
bool sound_output_advances();

// --- Pads ---------------------------------------------------------------------------------
// Which of a pad's buttons and axes mean what to the screens.
struct PadLayout {
    int stick_x_axis, stick_y_axis; // the stick's axes, -1 for none
    int trigger_axis;               // an analogue fire trigger resting at 0, -1 for none
    int trigger_button;             // a fire trigger read as a button, -1 for none
    int a, b, back, start;          // button numbers, -1 for none
    int dpad_up, dpad_down, dpad_left, dpad_right; // a d-pad of buttons; -1: the hat is it
};
// sdl12-compat numbers a game controller's buttons and axes as SDL 2 does: A, B, X, Y,
// Back, Guide, Start, the two stick clicks, the two shoulders, then the d-pad up, down,
// left, right; the axes are the left stick's x and y, the right stick's, and the left and
// right triggers. It reports no hat.
constexpr PadLayout controller_layout = {0, 1, 5, -1, 0, 1, 4, 6, 11, 12, 13, 14};
// The layout of a pad the system knows: SDL 2's game-controller layout under sdl12-compat
// (controller_layout), a browser's standard gamepad in a browser.
PadLayout known_pad_layout();
// Where the system tells of pads that come after start-up (a browser shows a pad to a page
// only once a button of it was pressed there), starts listening for them and returns true;
// elsewhere returns false and nothing changes.
bool listen_for_new_pads();
// Whether the system has shown a new pad since the last time this was asked.
bool new_pad_shown();

// --- Touch and the page around the game ---------------------------------------------------
// Tells the page around the game that the name entry has opened (true) or closed (false), so
// that a page on a touch screen can offer the phone's keyboard; nothing where the game has
// no page.
void name_entry_shown(bool shown);
// Lets the page around the game answer its player during a long piece of work, such as the
// start-up's loading of every asset: called between its steps, it gives the browser its turn
// (input, drawing, the loading bar shown) once the work has held the page for a few
// milliseconds; nothing where the game has no page.
void let_page_answer();

// A finger's stroke across the game on a touch screen, from where it went down to where it
// left: a tap, or a swipe the way it went.
enum TouchStroke { no_touch_stroke, touch_tap, touch_up, touch_down, touch_left, touch_right };
// The stroke a finger's leaving ends, where the system tells of fingers apart from the mouse;
// no_touch_stroke for every other event, and on every system that has no touch events.
TouchStroke touch_stroke(const SDL_Event& ev);
// What a stroke of dx, dy game pixels is: a tap when it moved less than 24 pixels either
// way, otherwise a swipe along the way it went furthest.
TouchStroke classify_stroke(int dx, int dy);

} // namespace pyrrhex
