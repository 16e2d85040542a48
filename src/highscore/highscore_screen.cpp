// SPDX-License-Identifier: MIT
// The high-score screen: "HIGH SCORE", the holder's name and the score sprayed on the
// wall, then the bomber's face rising into view, its mood set by how high the score is.
#include "highscore/highscore.h"
#include "media/assets.h"
#include "media/drawing.h"
#include "media/loop_seam.h"
#include "media/pads.h"
#include "media/sound.h"
#include "settings/settings.h"

#include <cstdio>

namespace pyrrhex {

const PadKeys highscore_pad_keys = pad_keys({{pad_b, SDLK_ESCAPE},
                                             {pad_a, SDLK_RETURN},
                                             {pad_back, SDLK_RETURN},
                                             {pad_start, SDLK_RETURN},
                                             {pad_other_button, SDLK_RETURN}});

namespace {

constexpr int face_x = 500;
constexpr int face_rise_frames = 64;

// The bomber is amazed by a great score, sad about a good one, and happy about a poor one.
int face_for(int score) {
    if (score >= 10000) return bomber_amazed_image;
    if (score > 5000) return bomber_sad_image;
    return bomber_happy_image;
}

// Frame s (1..64) of the rise: the face's top s rows climb out of the line at y 126 until
// its top reaches the bomber's place at y 67, then its last rows appear below.
void draw_face_frame(int face, int s) {
    const int top = s <= 60 ? 126 - s : 67;
    SDL_Rect area{static_cast<Sint16>(face_x), static_cast<Sint16>(top), 32,
                  static_cast<Uint16>(s)};
    SDL_Rect restore = area;
    my_blit(images[background_image], &area, screen, &restore);
    SDL_Rect rows{0, 0, 32, static_cast<Uint16>(s)};
    SDL_Rect at = area;
    my_blit(images[face], &rows, screen, &at);
    my_updaterect(screen, area.x, area.y, area.w, area.h);
}

// 1 for Escape or a click, 2 for a closed window, otherwise the result unchanged. A closed
// window is never undone by a key or click that came after it in the same frame.
int read_leaving_events(int result) {
    take_events(highscore_pad_keys, [&result](const SDL_Event& ev) {
        const bool leave = (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE) ||
                           ev.type == SDL_MOUSEBUTTONDOWN;
        if (leave && result != 2) result = 1;
        if (ev.type == SDL_QUIT) result = 2;
    });
    return result;
}

} // namespace

int highscorescreen() {
    SDL_Rect whole{0, 0, 0, 0};
    my_blit(images[background_image], nullptr, screen, &whole);
    my_updaterect(screen, 0, 0, 640, 480);
    for (SprayDrip& drip : spraydrips)
        drip.alive = 0;
    quick_spray = 0;

    int result = spraytext("HIGH SCORE", 175, cyan_paint_image, 5);
    if (result == 0) result = spraytext(highscorer, 225, black_paint_image, 7);
    if (result == 0) {
        char score_text[16];
        std::snprintf(score_text, sizeof score_text, "%d", highscore);
        result = spraytext(score_text, 300, blue_paint_image, 7);
    }

    const int face = face_for(highscore);
    int rise = 0;
    while (result == 0) {
        result = read_leaving_events(result);
        handle_spraydrips();
        if (rise < face_rise_frames) draw_face_frame(face, ++rise);
        keep_music_playing(title_music);
        my_delay(33);
    }
    return result == 2 ? 1 : 0;
}

} // namespace pyrrhex
