// One game frame's work in the busiest case the rules allow (nine live bombs, one of them
// caught, every droplet in flight, the level flyer at its largest, a score redraw), beside
// a full-screen blit of the background, on the dummy video driver.
#include "frame/frame.h"
#include "game/game.h"
#include "media/media.h"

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
    platform = {SDL_GetTicks, [](Uint32) {}, no_events, nullptr};
    setup();
    set_up_game(mode_one_player);
}

// Level 8 in full flow: the bomber on the move, nine bombs at the drop spacing with the
// lowest about to be caught, all 256 droplets flying, the flyer one step short of 20.
void busiest_frame_state() {
    level[0] = 8;
    score[0] = 4321;
    num_buckets[0] = 3;
    bomber_go = 1;
    bomber_happy = 0;
    bombs_left = 50;
    bomber_xm = 16;
    bomber_xm_time = 5;
    bomber_x = 300;
    x[0] = 100;
    frame = 1;
    for (Bomb& b : bombs)
        b.alive = 0;
    for (int i = 0; i < 9; ++i)
        bombs[i] = Bomb{1, 40 + 60 * i, 96 + 36 * i};
    bombs[8].x = 100;
    for (int i = 0; i < num_drop_slots; ++i)
        drops[i] = Drop{1, 40, 40 + 2 * i, 150 + i % 100, i % 5 - 2, -4};
    flyer_size = 19;
    half_level[0] = 0;
    explode_the_bombs = 0;
}

void BM_BusiestFrame(benchmark::State& state) {
    start();
    int rects_pushed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        busiest_frame_state();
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
