// SPDX-License-Identifier: MIT
// The high-score subsystem: spray-paint lettering, the high-score screen and name entry.
#pragma once

#include "media/pads.h"

#include <array>

namespace pyrrhex {

// --- Spray-paint lettering ------------------------------------------------------------
// One paint drip running down from a sprayed dot; a free slot has alive 0.
struct SprayDrip {
    int alive;
    int time;  // steps left to run
    int image; // the paint picture it came from
    int x;     // left edge of its 2x2 patch
    int y;     // row of its last patch; one lower each step
};
constexpr int num_spraydrips = 16;
extern std::array<SprayDrip, num_spraydrips> spraydrips;
// 1 while the lettering hurries: no can rattle, no new hiss, no pauses between dots.
extern int quick_spray;
// Every dot of spray paint painted since start-up; the lettering paces the pauses between
// dots by it.
extern int spray_count;

// Sprays a text centred on the screen with its top at y, from paint picture `image`, at
// `size` pixels per font unit: 0 when done, 1 on Escape, 2 when the window was closed.
int spraytext(const char* text, int y, int image, int size);
// Sprays a straight line, both ends included.
void sprayline(int x1, int y1, int x2, int y2, int image);
// Sprays one dot near (x, y) and moves the drips on by one step.
void spraydot(int x, int y, int image);
// Starts a drip at (x, y) in a random slot.
void add_spraydrip(int x, int y, int image);
// Moves every running drip one row down and paints it.
void handle_spraydrips();

// The keys of a pad on the high-score screen: B is Escape, every other button a key that
// hurries the spraying.
extern const PadKeys highscore_pad_keys;

// The high-score screen: 0 when left by Escape or a click, 1 when the window was closed.
int highscorescreen();

// The name entry for the player (0 or 1) who took the high score: 0 when left by Return or
// Escape, 2 when the window was closed.
int sign_highscore(int player);

} // namespace pyrrhex
