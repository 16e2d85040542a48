// SPDX-License-Identifier: MIT
// The game loop: setting up a game for its mode, the frame with its steps in their order,
// the input, the prompts, game over, the fuse and the music, the pacing, and the end of a
// game with the name entry of a new record holder.
#include "game/game.h"
#include "highscore/highscore.h"
#include "media/assets.h"
#include "media/drawing.h"
#include "media/loop_seam.h"
#include "media/pads.h"
#include "media/sound.h"
#include "settings/settings.h"

#include <cstdlib>

namespace pyrrhex {

namespace {

int done = 0; // leave the game at the end of this frame
int quit = 0; // the program is to end

constexpr Uint32 frame_ms = 45;
constexpr Uint32 unpadded_ms = 33; // a frame whose work took this long is not padded

int rightmost_column(int p) {
    return field_right - 32 * width[p];
}

void draw_picture(int image, SDL_Rect at) {
    SDL_Rect drawn = at;
    my_blit(images[image], nullptr, screen, &drawn);
    addrect(at);
}

void open_pause_screen() {
    done = pausescreen();
    if (done == 2) quit = 1;
    // Arrow keys let go during the pause are not seen: they count as released.
    left_down = 0;
    right_down = 0;
}

void follow_mouse(int pointer_x) {
    x[player] = pointer_x - 16 * width[player];
    if (x[player] < field_left) x[player] = field_left;
    if (x[player] > rightmost_column(player)) x[player] = rightmost_column(player);
}

void key_pressed(SDLKey key) {
    switch (key) {
    case SDLK_ESCAPE:
        done = 1;
        break;
    case SDLK_LEFT:
        left_down = 1;
        break;
    case SDLK_RIGHT:
        right_down = 1;
        break;
    case SDLK_1:
        bomber_left_left_down = 1;
        break;
    case SDLK_2:
        bomber_left_down = 1;
        break;
    case SDLK_3:
        bomber_right_down = 1;
        break;
    case SDLK_4:
        bomber_right_right_down = 1;
        break;
    case SDLK_SPACE:
    case SDLK_RETURN:
        fire_pressed = 1;
        break;
    case SDLK_TAB:
    case SDLK_p:
        if (game_over == 0) open_pause_screen();
        break;
    default:
        break;
    }
}

void key_released(SDLKey key) {
    switch (key) {
    case SDLK_LEFT:
        left_down = 0;
        break;
    case SDLK_RIGHT:
        right_down = 0;
        break;
    case SDLK_1:
        bomber_left_left_down = 0;
        break;
    case SDLK_2:
        bomber_left_down = 0;
        break;
    case SDLK_3:
        bomber_right_down = 0;
        break;
    case SDLK_4:
        bomber_right_right_down = 0;
        break;
    default:
        break;
    }
}

// A pad: A or the right trigger fires, Start pauses, Back leaves, the d-pad is the arrow
// keys (the stick has rules of its own). In vs. mode the second pad's d-pad is the bomber's
// slow keys 2 and 3.
PadKeys game_keys(SDLKey dpad_left, SDLKey dpad_right) {
    return pad_keys({{pad_a, SDLK_SPACE},
                     {pad_trigger, SDLK_SPACE},
                     {pad_start, SDLK_TAB},
                     {pad_back, SDLK_ESCAPE},
                     {pad_dpad_left, dpad_left},
                     {pad_dpad_right, dpad_right}});
}
const PadKeys game_pad_keys = game_keys(SDLK_LEFT, SDLK_RIGHT);
const PadKeys bomber_pad_keys = game_keys(SDLK_2, SDLK_3);

void handle_event(const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_KEYDOWN:
        key_pressed(ev.key.keysym.sym);
        break;
    case SDL_KEYUP:
        key_released(ev.key.keysym.sym);
        break;
    case SDL_MOUSEMOTION:
        follow_mouse(ev.motion.x);
        break;
    case SDL_MOUSEBUTTONDOWN:
        fire_pressed = 1;
        break;
    case SDL_QUIT:
        quit = 1;
        break;
    default:
        break;
    }
}

// A window that loses the focus during a game pauses it, as Tab does.
void handle_events() {
    take_events(game_pad_keys, vs_mode ? bomber_pad_keys : game_pad_keys, handle_event, SDLK_TAB);
}

void move_buckets_by_keys() {
    if (left_down == 1 && right_down == 0) {
        x[player] -= bucket_step;
        if (x[player] < field_left) x[player] = field_left;
    } else if (right_down == 1 && left_down == 0) {
        x[player] += bucket_step;
        if (x[player] > rightmost_column(player)) x[player] = rightmost_column(player);
    }
}

// The column is erased every frame, moved or not: the buckets are animated.
void erase_buckets() {
    erase_dirty(box(old_x[player], bucket_top, 64, 96));
    old_x[player] = x[player];
}

void erase_moved_bomber() {
    if (bomber_x == old_bomber_x) return;
    erase_dirty(box(old_bomber_x, bomber_y, 32, 64));
    old_bomber_x = bomber_x;
}

// The flyer grows by a step a frame, or shrinks while the level was lowered; past its
// largest size it is gone.
void erase_and_step_flyer() {
    if (flyer_size == 0 || game_over != 0) return;
    erase_flying_numbers(flyer_size);
    flyer_size += half_level[player] ? -1 : 1;
    if (flyer_size > 20) flyer_size = 0;
}

void draw_flyer() {
    if (flyer_size == 0 || game_over != 0) return;
    const int blue = rand() % 128 + 128;
    const int green = rand() % 128 + 128;
    const int red = rand() % 128 + 128;
    draw_flying_numbers(level[player] - 1, flyer_size, red, green, blue);
}

// A prompt at the bottom centre: shown for 15 frames, erased for 15.
void blink_prompt(int image) {
    if (frame % 30 == 0)
        draw_picture(image, bottom_centre(image));
    else if (frame % 15 == 0)
        erase_dirty(bottom_centre(image));
}

void show_game_over() {
    if (num_buckets[0] != 0 || num_buckets[1] != 0) return;
    if (game_over == 0) {
        game_over = 1;
        bomber_happy = 1;
        draw_picture(game_over_image, centre(game_over_image));
    }
    // Two players' final scores are shown in turn.
    if (num_players == 2 && frame % 40 == 0) {
        player = 1 - player;
        drawscore(score[player], player);
    }
    blink_prompt(press_escape_image);
}

void blink_press_fire() {
    if (bomber_go != 0 || (num_buckets[0] == 0 && num_buckets[1] == 0) || no_active_bombs != 1)
        return;
    blink_prompt(press_fire_image);
}

// The fuse crackles while bombs are alive, restarted every fifth frame.
void keep_fuse_burning() {
    if (use_sound != 1) return;
    if (no_active_bombs == 0) {
        if (frame % 5 == 0 || !channel_playing(fuse_channel)) playsound(fuse_sound, fuse_channel);
    } else if (channel_playing(fuse_channel)) {
        stop_channel(fuse_channel);
    }
}

// A frame whose work took under 33 ms lasts 45 ms in all; a longer one is not padded. The
// clock is read once, so a frame that grows past 45 ms between two reads can never ask
// for a wait of nearly fifty days.
void pace_frame() {
    const Uint32 now = my_getticks();
    if (now < frame_start + unpadded_ms) my_delay(frame_start + frame_ms - now);
}

void silence() {
    stop_effects();
    stop_music();
}

} // namespace

void erase_dirty(SDL_Rect r) {
    erase(r);
    addrect(r);
}

void push_rect(SDL_Rect r) {
    my_updaterect(screen, r.x, r.y, r.w, r.h);
}

void set_up_game(int mode) {
    vs_mode = mode == mode_vs ? 1 : 0;
    erase(box(0, 0, 640, 480));
    for (int p = 0; p < 2; ++p) {
        score[p] = 0;
        one_up_score[p] = 1000;
        level[p] = 1;
        half_level[p] = 0;
        past_level_8[p] = 0;
        x[p] = field_left;
        old_x[p] = field_left;
        have_highscore[p] = 0;
    }
    num_players = mode == mode_two_players ? 2 : 1;
    num_buckets[0] = 3;
    num_buckets[1] = num_players == 2 ? 3 : 0;
    player = 0;
    bomber_x = 576;
    old_bomber_x = 576;
    bomber_go = 0;
    bomber_happy = 1;
    bombs_left = 0;
    bomber_xm = 0;
    bomber_xm_time = 0;
    explode_the_bombs = 0;
    for (Bomb& b : bombs)
        b.alive = 0;
    for (Drop& d : drops)
        d.alive = 0;
    // The pool is empty, and the first frame's fire press reads this count: a game left
    // with bombs in the air must not hold back the first press of the next.
    no_active_bombs = 1;
    drawscore(score[0], 0);
    my_updaterect(screen, 0, 0, 640, 480);
    frame = 0;
    left_down = right_down = 0;
    bomber_left_left_down = bomber_left_down = bomber_right_down = bomber_right_right_down = 0;
    drop_bomb = 0;
    done = 0;
    quit = 0;
    game_over = 0;
    flyer_size = 1;
}

bool play_frame() {
    num_rects = 0;
    frame_start = my_getticks();
    frame += 1;
    fire_pressed = 0;
    handle_events();
    start_wave();
    move_buckets_by_keys();
    move_buckets_by_stick();
    move_bomber();
    steer_bomber_by_stick();
    drop_bomb_on_tick();
    count_active_bombs();
    end_wave();
    erase_bombs();
    erase_drops();
    erase_buckets();
    erase_moved_bomber();
    erase_and_step_flyer();
    fall_and_catch();
    move_drops();
    draw_buckets();
    draw_bomber();
    draw_bombs();
    draw_drops();
    show_game_over();
    draw_flyer();
    blink_press_fire();
    if (explode_the_bombs == 1) explode_and_lose_a_bucket();
    my_updaterects();
    keep_fuse_burning();
    keep_game_music_playing();
    pace_frame();
    return done == 0 && quit == 0;
}

int end_game() {
    silence();
    // Only one player signs, player one first; the name entry's result stands, also
    // after a window close during play.
    if (have_highscore[0])
        quit = sign_highscore(0);
    else if (num_players == 2 && have_highscore[1])
        quit = sign_highscore(1);
    silence();
    return quit;
}

int game(int mode) {
    set_up_game(mode);
    while (play_frame()) {
    }
    return end_game();
}

} // namespace pyrrhex
