// SPDX-License-Identifier: MIT
// Preloaded into the real game by measure_game.sh: notes in $FRAME_CLOCK_LOG the time
// (CLOCK_REALTIME, in ns) of every SDL_UpdateRects call with its number of rectangles (the
// one push that ends each game frame), and of every whole-screen SDL_UpdateRect marked W
// (the first of them is the title menu's first frame), and every sprayed dot's push marked
// D; and the steps of start-up: the shim loaded (L), each SDL_Init done (I), the window
// open (V).
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

FILE* clock_log() {
    static FILE* log = std::fopen(std::getenv("FRAME_CLOCK_LOG"), "w");
    return log;
}

void note(const char* what) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (FILE* log = clock_log()) {
        std::fprintf(log, "%lld %s\n", now.tv_sec * 1000000000LL + now.tv_nsec, what);
        std::fflush(log);
    }
}

// The time the process reached its preloaded libraries, just after exec.
__attribute__((constructor)) void note_loaded() {
    note("L");
}

} // namespace

extern "C" int SDL_Init(Uint32 flags) {
    using Real = int (*)(Uint32);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_Init"));
    const int result = real(flags);
    note("I");
    return result;
}

extern "C" SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    using Real = SDL_Surface* (*)(int, int, int, Uint32);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_SetVideoMode"));
    SDL_Surface* result = real(width, height, bpp, flags);
    note("V");
    return result;
}

extern "C" void SDL_UpdateRects(SDL_Surface* screen, int numrects, SDL_Rect* rects) {
    using Real = void (*)(SDL_Surface*, int, SDL_Rect*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_UpdateRects"));
    real(screen, numrects, rects);
    char count[16];
    std::snprintf(count, sizeof count, "%d", numrects);
    note(count);
}

extern "C" void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    using Real = void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_UpdateRect"));
    real(screen, x, y, w, h);
    if (x == 0 && y == 0 && ((w == 640 && h == 480) || (w == 0 && h == 0)))
        note("W");
    else if (w == 4 && h == 4) // a dot of the spray-paint lettering
        note("D");
}
