// SPDX-License-Identifier: MIT
// The game: one game from the empty playfield to game over, its per-player and game-wide
// state, the rules of bomber, bombs and catching, droplets, the explosion sequence, the
// score box and level flyer, and the pause screen.
#pragma once

#include <SDL.h>

#include <array>

namespace pyrrhex {

// Game modes, as the title menu's first three entries give them.
enum GameMode { mode_one_player, mode_two_players, mode_vs };

// Runs one game; returns non-zero when the program is to end (the window was closed).
int game(int mode);

// A game's three parts, which game() runs in turn: the set-up for a mode, one frame (false
// once the game is to end), and the end with the name entry; it returns the quit flag.
void set_up_game(int mode);
bool play_frame();
int end_game();

// The pause screen: 0 to resume (Tab or P), 1 to leave the game (Escape), 2 when the
// window was closed.
int pausescreen();

// --- Per-player state, index 0 for player one and 1 for player two ----------------------
extern int score[2];          // points scored
extern int one_up_score[2];   // the score that gives the next extra bucket
extern int level[2];          // 1..8
extern int half_level[2];     // the next wave is halved; the flyer shrinks while it is set
extern int past_level_8[2];   // the level-8 fanfare has sounded for this player
extern int x[2];              // left edge of the bucket column
extern int old_x[2];          // left edge at which the column was last drawn
extern int num_buckets[2];    // buckets left, 0..3
extern int have_highscore[2]; // this player holds the high score set in this game

// --- Game-wide state -------------------------------------------------------------------
extern int player;      // whose turn it is
extern int num_players; // 2 in a two-player game, else 1 (also in vs. mode)
extern int vs_mode;     // the second player steers the bomber
extern int frame;       // frames since the game (or the current wave) started
extern int game_over;   // both players are out of buckets
// Held keys: the arrows move the buckets, 1..4 steer the bomber in vs. mode.
extern int left_down, right_down;
extern int bomber_left_left_down, bomber_left_down, bomber_right_down, bomber_right_right_down;

// The bomber and the wave.
extern int bomber_x;          // the bomber's left edge, 32..576
extern int bomber_xm;         // its speed in pixels per frame, negative to the left
extern int bomber_xm_time;    // frames until it draws a new speed
extern int bomber_go;         // a wave is running
extern int bomber_happy;      // 1 happy, 0 sad
extern int bombs_left;        // bombs of the wave still to drop
extern int drop_bomb;         // drop toggle: at odd levels a bomb falls every second tick
extern int explode_the_bombs; // a bomb reached the ground in this frame
extern int no_active_bombs;   // no bomb was alive when the frame counted them

// The frame's own state.
extern int fire_pressed;   // fire was pressed in this frame
extern int flyer_size;     // size of the level flyer, 1..20, 0 for none
extern int old_bomber_x;   // where the bomber was last drawn
extern Uint32 frame_start; // the clock at the start of the frame

// --- The playfield ----------------------------------------------------------------------
constexpr int field_left = 32;
constexpr int field_right = 608;
constexpr int bomber_y = 67;
constexpr int bomb_start_y = 96;
constexpr int bucket_top = 352;
constexpr int catch_top = 336;
constexpr int ground_y = 416;
constexpr int bucket_step = 24; // pixels per frame an arrow key moves the column

// A rectangle of the playfield.
inline SDL_Rect box(int left, int top, int w, int h) {
    return SDL_Rect{static_cast<Sint16>(left), static_cast<Sint16>(top), static_cast<Uint16>(w),
                    static_cast<Uint16>(h)};
}

// Restores the background under a rectangle and adds it to the frame's dirty list.
void erase_dirty(SDL_Rect r);
// Pushes a rectangle to the display at once, outside the frame's dirty list.
void push_rect(SDL_Rect r);

// Where a picture stands at the bottom centre of the screen (the prompts), and in the
// middle (game over, paused).
SDL_Rect bottom_centre(int image);
SDL_Rect centre(int image);

// --- Bombs, the bomber and catching -----------------------------------------------------
struct Bomb {
    int alive; // 1 while it falls, 0 for a free slot
    int x;     // left edge: the bomber's x at the drop
    int y;     // top edge, 96 at the drop
};
constexpr int num_bomb_slots = 128;
extern std::array<Bomb, num_bomb_slots> bombs;
// The bombs of a full wave, by level - 1.
extern const std::array<int, 8> bombs_per_level;

// Puts a bomb at (x, 96) into the lowest free slot; does nothing when all are alive.
void addbomb(int x);

// The rules' steps of a frame, in the order the frame runs them.
void start_wave();        // on fire, between waves
void move_bomber();       // its own run, or vs. steering
void drop_bomb_on_tick(); // the level's cadence
void count_active_bombs();
void end_wave(); // the last bomb is gone: the level rises
void erase_bombs();
void fall_and_catch();
void draw_buckets();
void draw_bomber();
void draw_bombs();
void explode_and_lose_a_bucket(); // a bomb reached the ground

// Bucket k (0 at the top) of player p at the current frame.
int bucket_image(int p, int k);
// The bomber during play, and at the moment a bomb gets through.
int bomber_image();
int bomber_image_at_miss();
// Places a channel in the stereo field by a left edge on the screen: p = x * 255 / 640,
// left 255 - p, right p. Without sound the mixer was never opened and nothing is set.
void pan_by_position(int channel, int left_edge);
// Blits player p's buckets 0 .. count-1, each rectangle as the blit left it passed to
// record (addrect in a frame, a push of its own in the explosion).
void blit_buckets(int p, int count, void (*record)(SDL_Rect));

// --- A pad's stick ----------------------------------------------------------------------
// The column's speed in pixels per frame (negative to the left) for a stick position: none
// in the dead zone, then the square of the way beyond it, up to the arrow keys' 24 pixels a
// frame at full deflection.
int stick_speed(int stick_x);
// The frame's stick steps: the column follows player one's pad (in vs. mode; otherwise the
// first pad whose stick is out of its dead zone) unless an arrow key moves it; in vs. mode the
// second pad's stick steers the bomber at the speeds of the keys 1 to 4 (past half way
// fast) unless one of those keys is held.
void move_buckets_by_stick();
void steer_bomber_by_stick();

// --- Splash droplets ---------------------------------------------------------------------
struct Drop {
    int alive; // 1 while in use
    int time;  // frames left to live
    int x, y;  // top left of the 8x8 box
    int xm;    // horizontal speed
    int ym;    // vertical speed, negative upwards
};
constexpr int num_drop_slots = 256;
extern std::array<Drop, num_drop_slots> drops;

// The eight droplets of a caught bomb around (x, y).
void addsplash(int x, int y);
// One droplet at (x, y) with horizontal speed xm, if a record is free.
void adddrop(int x, int y, int xm);
void erase_drops();
void move_drops();
void draw_drops();

// --- The explosion sequence --------------------------------------------------------------
// Blows up every live bomb from the lowest upwards, flashes white, and redraws the field
// with the current player's column one bucket shorter.
void explodebombs();

// --- Score box and level flyer -----------------------------------------------------------
// The six digit cells of the score box and the high-score badge left of it.
void drawscore(int score, int player);
// Segment j of the seven-segment figure of level r + 1 is lit when entry 7 r + j is 1.
extern const std::array<int, 56> flying_number_layouts;
void draw_flying_numbers(int digit, int size, int red, int green, int blue);
void erase_flying_numbers(int size);

} // namespace pyrrhex
