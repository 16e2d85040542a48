// SPDX-License-Identifier: MIT
// The game's real wait: a wait of N ms ends N ms after it began, the display's present
// included.
#include "media/loop_seam.h"

namespace pyrrhex {

WaitClock wait_clock = {SDL_GetTicks, SDL_Delay};

void present_then_sleep(Uint32 ms) {
    const Uint32 start = wait_clock.getticks();
    // sdl12-compat presents what the pushes since the last wait left due at the start of
    // every SDL_Delay, so a zero delay presents now, and the present counts as waited.
    wait_clock.delay(0);
    // Unsigned, so a clock that wrapped round in between still gives the time it took.
    const Uint32 presenting = wait_clock.getticks() - start;
    if (presenting < ms) wait_clock.delay(ms - presenting);
}

} // namespace pyrrhex
