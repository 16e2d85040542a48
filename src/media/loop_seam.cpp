// SPDX-License-Identifier: MIT
// The clock and events behind the seam: the real ones unless a test or a measure put its own.
#include "media/loop_seam.h"
#include "media/display.h"

namespace pyrrhex {

LoopSeam loop_seam = {SDL_GetTicks, present_then_sleep, SDL_PollEvent, nullptr};

Uint32 my_getticks() {
    return loop_seam.getticks();
}
void my_delay(Uint32 ms) {
    loop_seam.delay(ms);
}
int my_pollevent(SDL_Event* event) {
    while (loop_seam.pollevent(event)) {
        if (!is_fullscreen_key(*event)) return 1;
        toggle_fullscreen();
    }
    return 0;
}

} // namespace pyrrhex
