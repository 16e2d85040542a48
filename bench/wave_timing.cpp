// SPDX-License-Identifier: MIT
// The frame period of the real game during waves, on a display: a one-player game in which
// fire starts a wave every 3 s and nobody catches, for 30 s, timed at each frame's pacing
// wait (one per frame). Only the standard clock, so it runs on every system the game does
// (under wine too). Prints one line of figures.
// Usage: wave_timing [--disable-sound]
#include "app/app.h"
#include "game/game.h"
#include "media/assets.h"
#include "media/loop_seam.h"
#include "media/pads.h"
#include "settings/settings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

constexpr double play_ms = 30000;
constexpr double fire_every_ms = 3000;
clock_type::time_point start;
double next_fire_ms = 500;
bool escape_sent = false;
std::vector<double> frame_starts; // ms after start, at each frame's wait
void (*game_wait)(Uint32 ms) = nullptr;

double now_ms() {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

void timed_delay(Uint32 ms) {
    frame_starts.push_back(now_ms());
    game_wait(ms);
}

// Fire every 3 s, Escape once 30 s are played; the window's own events in between.
int scripted_poll(SDL_Event* ev) {
    const double t = now_ms();
    if (t >= play_ms && !escape_sent) {
        escape_sent = true;
        *ev = pyrrhex::key_event(SDLK_ESCAPE, true);
        return 1;
    }
    if (t >= next_fire_ms && !escape_sent) {
        next_fire_ms += fire_every_ms;
        *ev = pyrrhex::key_event(SDLK_SPACE, true);
        return 1;
    }
    return SDL_PollEvent(ev);
}

} // namespace

int main(int argc, char** argv) {
    pyrrhex::use_sound = 1;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--disable-sound") == 0) pyrrhex::use_sound = 0;
    pyrrhex::use_fullscreen = 0;
    pyrrhex::set_default_options();
    pyrrhex::setup();
    game_wait = pyrrhex::loop_seam.delay;
    pyrrhex::loop_seam = {SDL_GetTicks, timed_delay, scripted_poll, nullptr};
    start = clock_type::now();
    pyrrhex::game(pyrrhex::mode_one_player);
    // The periods of the frames played, past the first second's start of the game.
    std::vector<double> periods;
    for (std::size_t i = 1; i < frame_starts.size(); ++i)
        if (frame_starts[i - 1] >= 1000 && frame_starts[i] <= play_ms)
            periods.push_back(frame_starts[i] - frame_starts[i - 1]);
    std::sort(periods.begin(), periods.end());
    const auto pick = [&](int percent) {
        return periods.empty() ? 0.0 : periods[(percent * (periods.size() - 1)) / 100];
    };
    std::printf("sound %d: %zu frames in %.0f s of waves, frame period median %.2f ms, 5th "
                "percentile %.2f ms, 95th percentile %.2f ms, longest %.2f ms (45 ms asked)\n",
                pyrrhex::use_sound, periods.size(), (play_ms - 1000) / 1000, pick(50), pick(5),
                pick(95), periods.empty() ? 0.0 : periods.back());
    pyrrhex::pyrrhex_shutdown();
    return 0;
}
