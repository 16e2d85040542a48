// SPDX-License-Identifier: MIT
// The state of a game that every piece of it reads: the per-player arrays, whose turn it
// is, the mode, the frame counter and the held keys.
#include "game/game.h"

namespace pyrrhex {

int score[2];
int one_up_score[2];
int level[2] = {1, 1};
int half_level[2];
int past_level_8[2];
int x[2] = {32, 32};
int old_x[2] = {32, 32};
int num_buckets[2];
int have_highscore[2];

int player = 0;
int num_players = 1;
int vs_mode = 0;
int frame = 0;
int game_over = 0;
int left_down = 0, right_down = 0;
int bomber_left_left_down = 0, bomber_left_down = 0, bomber_right_down = 0,
    bomber_right_right_down = 0;

int fire_pressed = 0;
int flyer_size = 0;
int old_bomber_x = 576;
Uint32 frame_start = 0;

} // namespace pyrrhex
