// SPDX-License-Identifier: MIT
// Preloaded into the real game by measure_game.sh: notes the monotonic time of every
// SDL_UpdateRects call (the one push that ends each game frame) in $FRAME_CLOCK_LOG.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_UpdateRects(SDL_Surface* screen, int numrects, SDL_Rect* rects) {
    using Real = void (*)(SDL_Surface*, int, SDL_Rect*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_UpdateRects"));
    static FILE* log = std::fopen(std::getenv("FRAME_CLOCK_LOG"), "w");
    real(screen, numrects, rects);
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (log) std::fprintf(log, "%lld %d\n", now.tv_sec * 1000000000LL + now.tv_nsec, numrects);
    if (log) std::fflush(log);
}
