// SPDX-License-Identifier: MIT
// One game frame's work in the busiest case the rules allow (nine live bombs, one of them
// caught, every droplet in flight, the level flyer at its largest, a score redraw), beside
// a full-screen blit of the background, on the dummy video driver.
#include "busiest_frame.h"
#include "game/game.h"
#include "media/assets.h"
#include "media/drawing.h"
#include "media/loop_seam.h"
#include "settings/settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace pyrrhex;

int no_events(SDL_Event*) {
    return 0;
}

void start() {
    static bool started = false;
    if (started) return;
    started = true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    use_sound = 0;
    use_fullscreen = 0;
    set_default_options();
    loop_seam = {SDL_GetTicks, [](Uint32) {}, no_events, nullptr};
    setup();
    set_up_game(mode_one_player);
}

void BM_BusiestFrame(benchmark::State& state) {
    start();
    int rects_pushed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        set_busiest_frame();
        state.ResumeTiming();
        play_frame();
        rects_pushed = num_rects;
    }
    state.counters["rects"] = rects_pushed;
}
BENCHMARK(BM_BusiestFrame)->Unit(benchmark::kMicrosecond);

void BM_FullScreenBackgroundBlit(benchmark::State& state) {
    start();
    for (auto _ : state) {
        SDL_Rect whole{0, 0, 640, 480};
        my_blit(images[41], nullptr, screen, &whole);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullScreenBackgroundBlit)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
