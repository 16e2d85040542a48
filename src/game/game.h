// The game: one game from the empty playfield to game over, its per-player and game-wide
// state, the rules of bomber, bombs and catching, droplets, the explosion sequence, the
// score box and level flyer, and the pause screen.
#pragma once

namespace pyrrhex {

// Game modes, as the title menu's first three entries give them.
enum GameMode { mode_one_player, mode_two_players, mode_vs };

// Runs one game; returns non-zero when the program is to end (the window was closed).
int game(int mode);

// The pause screen: 0 to resume (Tab or P), 1 to leave the game (Escape), 2 when the
// window was closed.
int pausescreen();

} // namespace pyrrhex
