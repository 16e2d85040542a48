// SPDX-License-Identifier: MIT
// The least a browser game of ours can cost: a 640x480 screen filled and presented every
// 45 ms, as the game paces its frames, and nothing else. The site's measure sets the game's
// CPU beside this program's, built with the site's flags and shown in a page that scales
// its canvas as the site's does.
#include <SDL.h>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Surface* screen = SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE);
    if (!screen) return 1;
    for (Uint32 frame = 0;; ++frame) {
        // A colour of its own each frame, so that every present changes the whole canvas.
        const Uint8 level = (Uint8)(frame % 64 * 4);
        SDL_FillRect(screen, NULL, SDL_MapRGB(screen->format, level, 64, 255 - level));
        SDL_Flip(screen);
        SDL_Delay(45);
    }
}
