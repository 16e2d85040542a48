// SPDX-License-Identifier: MIT
// A scripted player for whole games on the virtual clock: it keeps its column under the
// lowest bomb by mouse motion, starts every wave with Space, loses on purpose once it has
// reached a chosen level, leaves the game-over screen with Escape and signs a new record.
#pragma once

#include "game/game.h"
#include "harness.h"

#include <SDL.h>

#include <array>
#include <vector>

namespace pyrrhex::test {

struct PlayRecord {
    int result = -1; // what game() returned
    std::array<int, 2> final_score{};
    std::array<int, 2> best_level{};
    int frames = 0;                // frames played
    int most_rects_in_a_frame = 0; // the most rectangles pushed by one frame
    bool signed_record = false;    // the name entry ran
};

// Plays one whole game of the mode through game(): each player plays perfectly until
// reaching lose_at_level, then lets every bomb through. In vs. mode the bomber is also
// steered with the keys 1 and 4. The loop seam must be a VirtualLoopSeam (vp).
// The game is played through play (game, or the title's play_game).
PlayRecord play_whole_game(VirtualLoopSeam& vp, int mode, int lose_at_level,
                           int (*play)(int) = game);

// A checksum of every pixel of the screen.
unsigned long long screen_checksum();

} // namespace pyrrhex::test
