// SPDX-License-Identifier: MIT
// How long spraying the default high-score screen really takes on a display, beside the
// waits the lettering asks for: what is left over is the cost of pushing every dot. The
// game's own set-up and waits, so its own choice of presentation.
// Run under X (bench/spray_under_xvfb.sh does); prints one line of figures.
// Usage: spray_timing [--disable-sound] [--hurry] [--stay SECONDS]
// --stay leaves the screen that long after it opened instead of once the texts are done, as
// a player who watches it for a while does.
#include "app/app.h"
#include "highscore/highscore.h"
#include "media/assets.h"
#include "media/loop_seam.h"
#include "settings/settings.h"

#include "process_cpu.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

bool spraying = true; // until the face starts rising
bool hurry_sent = false;
bool escape_sent = false;
bool hurry = false;
Uint32 stay_ms = 0; // leave no earlier than this after the screen opened
Uint32 opened_at = 0;
Uint32 waited_ms = 0;
double slept_ms = 0;           // real time inside those waits
std::vector<Uint32> wait_list; // the waits in order, to be slept again without drawing
long dots = 0, drip_patches = 0, other_pushes = 0;
clock_type::time_point sprayed;
double cpu_at_sprayed = 0;
void (*game_wait)(Uint32 ms) = nullptr; // the game's own real wait

void timed_delay(Uint32 ms) {
    if (spraying && ms == 33) { // the first frame of the face: the texts are done
        sprayed = clock_type::now();
        cpu_at_sprayed = process_cpu_ms();
        spraying = false;
    }
    if (!spraying) {
        game_wait(ms);
        return;
    }
    waited_ms += ms;
    wait_list.push_back(ms);
    const auto before = clock_type::now();
    game_wait(ms);
    slept_ms += std::chrono::duration<double, std::milli>(clock_type::now() - before).count();
}

// The window's own events, a click after the first letter when hurrying, and Escape once
// the texts are done.
int scripted_poll(SDL_Event* ev) {
    if (hurry && !hurry_sent) {
        hurry_sent = true;
        ev->type = SDL_MOUSEBUTTONDOWN;
        ev->button.button = SDL_BUTTON_LEFT;
        ev->button.x = ev->button.y = 0;
        return 1;
    }
    if (!spraying && !escape_sent && SDL_GetTicks() - opened_at >= stay_ms) {
        escape_sent = true;
        ev->type = SDL_KEYDOWN;
        ev->key.keysym.sym = SDLK_ESCAPE;
        return 1;
    }
    return SDL_PollEvent(ev);
}

void count_push(const SDL_Rect& r) {
    if (!spraying) return;
    if (r.w == 4 && r.h == 4)
        ++dots;
    else if (r.w == 2 && r.h == 2)
        ++drip_patches;
    else
        ++other_pushes;
}

} // namespace

int main(int argc, char** argv) {
    pyrrhex::use_sound = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--disable-sound") == 0) pyrrhex::use_sound = 0;
        if (std::strcmp(argv[i], "--hurry") == 0) hurry = true;
        if (std::strcmp(argv[i], "--stay") == 0 && i + 1 < argc)
            stay_ms = static_cast<Uint32>(std::atoi(argv[++i])) * 1000;
    }
    pyrrhex::use_fullscreen = 0;
    pyrrhex::set_default_options();
    pyrrhex::setup();
    game_wait = pyrrhex::loop_seam.delay;
    pyrrhex::loop_seam = {SDL_GetTicks, timed_delay, scripted_poll, count_push};
    opened_at = SDL_GetTicks();
    const auto start = clock_type::now();
    const double cpu_at_start = process_cpu_ms();
    pyrrhex::highscorescreen();
    const double cpu_at_leaving = process_cpu_ms();
    const double real_ms = std::chrono::duration<double, std::milli>(sprayed - start).count();
    const long pushes = dots + drip_patches + other_pushes;
    const double working_ms = real_ms - slept_ms;
    // The same waits once more with nothing drawn: what the sleeps alone cost here.
    const auto replay = clock_type::now();
    for (Uint32 ms : wait_list)
        SDL_Delay(ms);
    const double replay_ms =
        std::chrono::duration<double, std::milli>(clock_type::now() - replay).count();
    std::printf("sound %d hurry %d: real %.0f ms, waits %u ms, ratio %.2f; slept %.0f ms, "
                "worked %.0f ms; the waits alone %.0f ms; %ld dots, %ld drip patches, %ld other "
                "pushes, %.3f ms of work per push; CPU of all threads %.0f ms, from start-up to "
                "leaving the screen %.0f ms\n",
                pyrrhex::use_sound, hurry ? 1 : 0, real_ms, waited_ms, real_ms / waited_ms,
                slept_ms, working_ms, replay_ms, dots, drip_patches, other_pushes,
                working_ms / static_cast<double>(pushes), cpu_at_sprayed - cpu_at_start,
                cpu_at_leaving);
    pyrrhex::pyrrhex_shutdown();
    return 0;
}
