// SPDX-License-Identifier: MIT
// Start-up time: from the start of the media layer to the first drawn frame of the title
// menu, with sound on, beside the time that decoding the asset files alone takes.
#include "app/app.h"
#include "media/assets.h"
#include "media/loop_seam.h"
#include "menus/menus.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

using clock_type = std::chrono::steady_clock;
clock_type::time_point first_frame;
bool frame_seen = false;

// Installed as the push hook of loop_seam. A push counts when it covers exactly 640x480 from (0,
// 0), and frame_seen holds on to the first such time, so a later full-screen push cannot move
// first_frame.
void note_push(const SDL_Rect& r) {
    if (!frame_seen && r.x == 0 && r.y == 0 && r.w == 640 && r.h == 480) {
        first_frame = clock_type::now();
        frame_seen = true;
    }
}

// The window is closed at once: the title menu draws its first frame and ends.
bool closed = false;
int close_window(SDL_Event* ev) {
    if (closed) return 0;
    closed = true;
    ev->type = SDL_QUIT;
    return 1;
}

// SDL reads these variables when its subsystems start, so both benchmarks call this before any SDL
// initialisation.
void headless() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void BM_StartupToTitleFrame(benchmark::State& state) {
    headless();
    for (auto _ : state) {
        pyrrhex::use_sound = 1;
        pyrrhex::use_fullscreen = 0;
        pyrrhex::set_default_options();
        // Both flags outlive an iteration. Left set, they would keep the old first_frame and never
        // send the quit event.
        frame_seen = false;
        closed = false;
        // The delay does nothing, so waits asked for through the seam add nothing to the figure.
        pyrrhex::loop_seam = {SDL_GetTicks, [](Uint32) {}, close_window, note_push};
        const auto start = clock_type::now();
        pyrrhex::setup();
        pyrrhex::title();
        // use_sound is read again after the run, so that a start that ended without sound is
        // reported as an error and not as a fast result.
        if (!frame_seen || pyrrhex::use_sound != 1)
            state.SkipWithError("no title frame with sound");
        // The span ends at the noted push, not at the return of title(), which leaves the menu's
        // closing out. SetIterationTime takes seconds, hence the plain duration<double>.
        state.SetIterationTime(std::chrono::duration<double>(first_frame - start).count());
        pyrrhex::pyrrhex_shutdown();
    }
}
BENCHMARK(BM_StartupToTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DecodeAssetFilesAlone(benchmark::State& state) {
    headless();
    // Mix_LoadWAV converts samples to the open device's format, so the mixer is opened first,
    // outside the timed loop.
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
    Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 256);
    for (auto _ : state) {
        for (const char* name : pyrrhex::image_names) {
            SDL_Surface* s = pyrrhex::load_picture(pyrrhex::asset_path(name));
            if (!s) state.SkipWithError(name);
            // SkipWithError does not leave this loop; after a failed load the free gets null,
            // which SDL accepts.
            SDL_FreeSurface(s);
        }
        for (const char* name : pyrrhex::sound_names) {
            Mix_Chunk* c = Mix_LoadWAV(pyrrhex::asset_path(name).c_str());
            if (!c) state.SkipWithError(name);
            Mix_FreeChunk(c);
        }
        for (const char* name : {pyrrhex::title_music_name, pyrrhex::highscore_music_name,
                                 pyrrhex::game_music_names[0], pyrrhex::game_music_names[1],
                                 pyrrhex::game_music_names[2]}) {
            Mix_Music* m = Mix_LoadMUS(pyrrhex::asset_path(name).c_str());
            if (!m) state.SkipWithError(name);
            Mix_FreeMusic(m);
        }
    }
    Mix_CloseAudio();
    SDL_Quit();
}
BENCHMARK(BM_DecodeAssetFilesAlone)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
