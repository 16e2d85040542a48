// SPDX-License-Identifier: MIT
// The pause screen: the sound effects fall silent, the paused notice waits in the middle of
// the playfield for Tab or P, Escape or a window close, and the game music keeps going.
#include "game/game.h"
#include "media/assets.h"
#include "media/drawing.h"
#include "media/loop_seam.h"
#include "media/pads.h"
#include "media/sound.h"
#include "settings/settings.h"

namespace pyrrhex {

namespace {

enum PauseResult { pause_resume = 0, pause_leave_game = 1, pause_quit = 2 };

// A pad: Start resumes, Back leaves the game.
const PadKeys pause_pad_keys = pad_keys({{pad_start, SDLK_TAB}, {pad_back, SDLK_ESCAPE}});

// Applies one event; sets done on the keys and the close that end the pause. A later Escape
// or close overrides an earlier one's result; Tab or P never changes it. Everything else
// (other keys, releases, mouse motion and clicks) is swallowed so the game never sees it.
void take_pause_event(const SDL_Event& ev, bool& done, int& result) {
    if (ev.type == SDL_KEYDOWN) {
        const SDLKey sym = ev.key.keysym.sym;
        if (sym == SDLK_TAB || sym == SDLK_p) {
            done = true;
        } else if (sym == SDLK_ESCAPE) {
            done = true;
            result = pause_leave_game;
        }
    } else if (ev.type == SDL_QUIT) {
        done = true;
        result = pause_quit;
    }
}

// Reads every pending event.
void take_pause_events(bool& done, int& result) {
    take_events(pause_pad_keys, [&](const SDL_Event& ev) { take_pause_event(ev, done, result); });
}

} // namespace

int pausescreen() {
    stop_effects(); // the effects and the fuse; the music plays on

    SDL_Surface* picture = images[paused_image];
    const SDL_Rect box{static_cast<Sint16>((640 - picture->w) / 2),
                       static_cast<Sint16>((480 - picture->h) / 2), static_cast<Uint16>(picture->w),
                       static_cast<Uint16>(picture->h)};
    SDL_Rect at = box;
    my_blit(picture, nullptr, screen, &at);
    my_updaterect(screen, box.x, box.y, box.w, box.h);

    bool done = false;
    int result = pause_resume;
    do {
        take_pause_events(done, result);
        my_delay(50);
        keep_game_music_playing();
    } while (!done);

    // Whatever lay under the notice is drawn again by the game's next frame.
    erase(box);
    my_updaterect(screen, box.x, box.y, box.w, box.h);
    return result;
}

} // namespace pyrrhex
