// SPDX-License-Identifier: MIT
// The clock and events every screen loop reads through: the seam that lets a test put a
// virtual clock and a script of events behind the game, and see what reaches the display.
#pragma once

#include "media/display.h"
#include "media/pads.h"

#include <SDL.h>

namespace pyrrhex {

// Every loop reads the clock, sleeps and polls through these, so tests can put a virtual
// clock and a script of events behind them, and see what reaches the display.
struct LoopSeam {
    Uint32 (*getticks)();
    void (*delay)(Uint32 ms);
    int (*pollevent)(SDL_Event* event);
    void (*pushed)(const SDL_Rect& rect); // told of every rectangle pushed; may be null
};
extern LoopSeam loop_seam; // SDL_GetTicks, present_then_sleep, SDL_PollEvent, no observer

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
