// SPDX-License-Identifier: MIT
// The media layer: SDL start-up, every loaded asset, the loading screen, and the drawing,
// sound, clock and event primitives through which all screens reach SDL.
#pragma once

#include "media/asset_names.h"
#include "platform/platform.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <initializer_list>
#include <string>
#include <utility>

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
// Every dot of spray paint painted since start-up, set to 0 by setup; the spray lettering
// counts it and paces the pauses between dots by it.
extern int spray_count;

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

// --- Gamepads -----------------------------------------------------------------------------
// Pads are opened once at start-up; their joystick events come through my_pollevent like
// every other event, and each screen turns them into the keys it already knows. (For a pad
// in the game-controller layout sdl12-compat sends no events, only the pad's state: the
// game's own poll then makes the events from that state's changes.)
// A joystick SDL 2 knows no layout for: axes 0 and 1 the stick, the hat the d-pad, button 0
// A, button 1 B and also Back, the highest-numbered button Start.
PadLayout generic_layout(int num_buttons);

// What a pad's buttons, d-pad and stick mean to the screens.
enum PadInput {
    pad_a,
    pad_b,
    pad_back,
    pad_start,
    pad_other_button,
    pad_trigger,
    pad_dpad_up,
    pad_dpad_down,
    pad_dpad_left,
    pad_dpad_right,
    pad_stick_up,
    pad_stick_down,
    pad_stick_left,
    pad_stick_right,
    num_pad_inputs
};

struct Pad {
    SDL_Joystick* joystick; // null for a pad a test sets up
    PadLayout layout;
    int stick_x, stick_y; // the stick's last reported position, -32768..32767
    std::array<bool, num_pad_inputs> held;
};
constexpr int max_pads = 2; // player one's, and the bomber's in vs. mode
extern std::array<Pad, max_pads> pads;
extern int num_pads;

// The stick's dead zone, and how far it goes before it counts as a direction pressed.
constexpr int stick_dead_zone = 8000;
constexpr int stick_press = 16384;

// The SDL 1.2 calls that find and open the pads, for the tests to stand in for (the real
// ones unless a test put its own).
struct JoystickSdl {
    const SDL_version* (*linked_version)();
    int (*init)(Uint32 subsystem);
    void (*quit)(Uint32 subsystem);
    int (*count)();
    SDL_Joystick* (*open)(int index);
    const char* (*name)(int index);
    int (*num_buttons)(SDL_Joystick* joystick);
    int (*num_axes)(SDL_Joystick* joystick);
    int (*event_state)(int state);
};
extern JoystickSdl joystick_sdl;

// Finds and opens the pads at start-up: under sdl12-compat in SDL 2's game-controller
// layout unless the player chose otherwise, and when that shows none, every joystick without
// it; on classic SDL every pad in the generic layout. Nothing stays open (and
// nothing changes) when no pad is found; a pad that cannot be opened is warned about.
void open_pads();
// After open_pads at start-up: where the system tells of pads that come later, they are
// opened as they come; elsewhere nothing changes.
void watch_for_new_pads();
// Looks for pads once more as open_pads did at start-up, the player's own layout choice
// as it was then; the pads found before are opened again.
void look_again_for_pads();
// Puts pad p in its resting state with the given layout, opened or not.
void set_up_pad(int p, SDL_Joystick* joystick, const PadLayout& layout);

// A joystick event's pad inputs pressed or let go, in order.
struct PadChange {
    int pad;
    int input; // PadInput
    bool pressed;
};
struct PadChanges {
    int count;
    std::array<PadChange, 4> changes;
};
bool is_pad_event(const SDL_Event& ev);
// Reads a joystick event of an open pad into that pad's state; returns what it changed.
PadChanges read_pad_event(const SDL_Event& ev);

// The key a screen gives each pad input; SDLK_UNKNOWN for none.
using PadKeys = std::array<SDLKey, num_pad_inputs>;
struct KeyEvents {
    int count;
    std::array<SDL_Event, 4> events;
};
// The events a screen applies for one polled event: the event itself, or for a pad event
// the key presses and releases that the table gives its changes (the second table, when
// given, serves every pad but the first).
// A press (or release) of key, as the keyboard would send it.
SDL_Event key_event(SDLKey key, bool pressed);
KeyEvents as_key_events(const SDL_Event& ev, const PadKeys& keys);
KeyEvents as_key_events(const SDL_Event& ev, const PadKeys& first_pad, const PadKeys& other_pads);
// A table with the given keys and nothing else.
PadKeys pad_keys(std::initializer_list<std::pair<PadInput, SDLKey>> keys);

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
// The next event for a screen. The fullscreen keys never reach one: they switch the window
// here, in every screen alike.
int my_pollevent(SDL_Event* event);

// Takes every pending event in order and hands each to apply: a pad's as the key presses and
// releases the screen's table gives it (the second table serves every pad but the first),
// and a lost focus as a press of focus_lost_key, when the screen gives one.
template <typename Apply>
void take_events(const PadKeys& first_pad, const PadKeys& other_pads, Apply apply,
                 SDLKey focus_lost_key = SDLK_UNKNOWN) {
    SDL_Event polled;
    while (my_pollevent(&polled)) {
        if (is_focus_lost(polled) && focus_lost_key != SDLK_UNKNOWN) {
            apply(key_event(focus_lost_key, true));
            continue;
        }
        const KeyEvents seen = as_key_events(polled, first_pad, other_pads);
        for (int i = 0; i < seen.count; ++i)
            apply(seen.events[i]);
    }
}
template <typename Apply> void take_events(const PadKeys& keys, Apply apply) {
    take_events(keys, keys, apply);
}

} // namespace pyrrhex
