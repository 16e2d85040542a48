// SPDX-License-Identifier: MIT
// Gamepads: found and opened at start-up (and in a browser as they are shown), their
// joystick events read into the pad inputs they press and let go, and those turned into the
// keys each screen already knows.
#pragma once

#include "platform/platform.h"

#include <SDL.h>

#include <array>
#include <initializer_list>
#include <utility>

namespace pyrrhex {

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

} // namespace pyrrhex
