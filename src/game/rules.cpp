// SPDX-License-Identifier: MIT
// The rules of play: waves, the bomber's run and vs. steering, the drop cadence, falling,
// catching and scoring, levels, extra buckets, and what a missed bomb costs.
#include "game/game.h"
#include "media/assets.h"
#include "media/drawing.h"
#include "media/sound.h"
#include "settings/settings.h"

#include <cstdlib>

namespace pyrrhex {

std::array<Bomb, num_bomb_slots> bombs;
constexpr std::array<int, 8> bombs_per_level = {10, 20, 30, 40, 50, 75, 100, 150};

int bomber_x = 576;
int bomber_xm = 0;
int bomber_xm_time = 0;
int bomber_go = 0;
int bomber_happy = 1;
int bombs_left = 0;
int drop_bomb = 0;
int explode_the_bombs = 0;
int no_active_bombs = 1;

namespace {

constexpr int bomber_left_end = 32;
constexpr int bomber_right_end = 576;

bool some_player_has_buckets() {
    return num_buckets[0] > 0 || num_buckets[1] > 0;
}

// A fall step of the current level: 4 pixels a frame at level 1, 18 at level 8.
int fall_speed() {
    return 2 * level[player] + 2;
}

// The bomber draws a new speed (never standing still) and how long to keep it.
void draw_bomber_speed() {
    do
        bomber_xm = 2 * (rand() % 8 - 4) * level[player];
    while (bomber_xm == 0);
    bomber_xm_time = rand() % (10 * level[player]) + 5;
}

// The bomber runs on its own while a wave still has bombs to drop; pinned against a wall
// it draws a new speed in the same frame.
void run_bomber() {
    if (bomber_go != 1 || bombs_left <= 0) return;
    bomber_x += bomber_xm;
    if (bomber_x < bomber_left_end) {
        bomber_x = bomber_left_end;
        bomber_xm_time = 0;
    } else if (bomber_x > bomber_right_end) {
        bomber_x = bomber_right_end;
        bomber_xm_time = 0;
    }
    bomber_xm_time -= 1;
    if (bomber_xm_time <= 0) draw_bomber_speed();
}

// In vs. mode the second player moves the bomber with 1..4, in every state of the game.
void steer_bomber() {
    if (bomber_left_left_down)
        bomber_x -= 32;
    else if (bomber_left_down)
        bomber_x -= 16;
    if (bomber_x < bomber_left_end) bomber_x = bomber_left_end;
    if (bomber_right_right_down)
        bomber_x += 32;
    else if (bomber_right_down)
        bomber_x += 16;
    if (bomber_x > bomber_right_end) bomber_x = bomber_right_end;
}

bool caught(const Bomb& b) {
    return b.y >= catch_top && b.y <= catch_top + 32 * num_buckets[player] &&
           b.x >= x[player] - 32 && b.x <= x[player] + 32 * width[player];
}

void score_a_catch() {
    score[player] += level[player];
    drawscore(score[player], player);
    if (score[player] >= highscore && !vs_mode) {
        highscore = score[player];
        if (have_highscore[player] == 0) {
            have_highscore[player] = 1;
            playsound(highscore_sound, fanfare_channel);
        }
    } else {
        have_highscore[player] = 0;
    }
    if (score[player] >= one_up_score[player]) {
        if (num_buckets[player] < 3) num_buckets[player] += 1;
        playsound(oneup_sound, fanfare_channel);
        one_up_score[player] += 1000;
    }
}

void catch_bomb(Bomb& b) {
    b.alive = 0;
    addsplash(b.x + 16, bucket_top + 32 * ((b.y - catch_top) / 32));
    playsound(first_splash_sound - 1 + level[player], splash_channel);
    pan_by_position(splash_channel, b.x);
    score_a_catch();
}

} // namespace

SDL_Rect bottom_centre(int image) {
    const int w = images[image]->w;
    const int h = images[image]->h;
    return box((640 - w) / 2, 480 - h, w, h);
}

SDL_Rect centre(int image) {
    const int w = images[image]->w;
    const int h = images[image]->h;
    return box((640 - w) / 2, (480 - h) / 2, w, h);
}

void pan_by_position(int channel, int left_edge) {
    const int p = left_edge * 255 / screen->w;
    pan_channel(channel, static_cast<Uint8>(255 - p), static_cast<Uint8>(p));
}

void addbomb(int bomb_x) {
    for (Bomb& b : bombs) {
        if (b.alive) continue;
        b.alive = 1;
        b.x = bomb_x;
        b.y = bomb_start_y;
        return;
    }
}

void start_wave() {
    if (!fire_pressed || !some_player_has_buckets() || bomber_go != 0 || no_active_bombs != 1)
        return;
    bombs_left = bombs_per_level[level[player] - 1];
    drop_bomb = 0;
    if (half_level[player]) bombs_left /= 2;
    half_level[player] = 0;
    bomber_go = 1;
    frame = 0;
    bomber_happy = 0;
    erase_dirty(bottom_centre(press_fire_image));
}

void move_bomber() {
    if (vs_mode)
        steer_bomber();
    else
        run_bomber();
}

void drop_bomb_on_tick() {
    if (bomber_go != 1 || bombs_left <= 0) return;
    if (frame % (10 - level[player]) != 0) return;
    if (level[player] % 2 == 1)
        drop_bomb = 1 - drop_bomb;
    else
        drop_bomb = 1;
    if (drop_bomb == 1) {
        addbomb(bomber_x);
        bombs_left -= 1;
    }
}

void count_active_bombs() {
    no_active_bombs = 1;
    for (const Bomb& b : bombs)
        if (b.alive) no_active_bombs = 0;
}

void end_wave() {
    if (bomber_go != 1 || bombs_left != 0 || no_active_bombs != 1) return;
    bomber_go = 0;
    level[player] += 1;
    if (level[player] > 8) {
        level[player] = 8;
        if (past_level_8[player] == 0) {
            past_level_8[player] = 1;
            playsound(level8_sound, fanfare_channel);
        }
    } else {
        flyer_size = 1;
    }
}

void erase_bombs() {
    for (const Bomb& b : bombs) {
        if (!b.alive) continue;
        erase_dirty(box(b.x, b.y, 32, 32));
    }
}

void fall_and_catch() {
    for (Bomb& b : bombs) {
        if (!b.alive) continue;
        b.y += fall_speed();
        if (b.y >= ground_y) explode_the_bombs = 1;
        if (caught(b)) catch_bomb(b);
    }
}

// A bucket's three pictures turn every third frame, each bucket of the stack a step apart;
// player two's are red, three pictures after the blue.
int bucket_image(int p, int k) {
    const int first = width[p] == 2 ? first_wide_bucket_image : first_thin_bucket_image;
    return first + 3 * p + (frame / 3 + k) % 3;
}

void blit_buckets(int p, int count, void (*record)(SDL_Rect)) {
    for (int k = 0; k < count; ++k) {
        SDL_Rect r = box(x[p], bucket_top + 32 * k, 32 * width[p], 32);
        my_blit(images[bucket_image(p, k)], nullptr, screen, &r);
        record(r);
    }
}

void draw_buckets() {
    blit_buckets(player, num_buckets[player], addrect);
}

int bomber_image() {
    if (score[player] >= 10000 && vs_mode != 1) return bomber_amazed_image;
    return bomber_happy ? bomber_happy_image : bomber_sad_image;
}

int bomber_image_at_miss() {
    return score[player] >= 10000 && vs_mode != 1 ? bomber_amazed_image : bomber_happy_image;
}

void draw_bomber() {
    SDL_Rect r = box(bomber_x, bomber_y, 32, 64);
    my_blit(images[bomber_image()], nullptr, screen, &r);
    addrect(r);
    // Between waves the bomber holds the next bomb; it lies inside the bomber's box.
    if (bomber_happy == 0 && bomber_go == 0) {
        SDL_Rect held = box(bomber_x, 99, 32, 32);
        my_blit(images[bomb_image], nullptr, screen, &held);
    }
}

void draw_bombs() {
    for (int i = 0; i < num_bomb_slots; ++i) {
        const Bomb& b = bombs[i];
        if (!b.alive) continue;
        // The fuses sparkle on alternate frames, neighbouring slots out of step.
        const int picture = (i + frame) % 2 == 0 ? bomb_image : first_lit_bomb_image + rand() % 3;
        SDL_Rect r = box(b.x, b.y, 32, 32);
        my_blit(images[picture], nullptr, screen, &r);
        addrect(r);
    }
}

void explode_and_lose_a_bucket() {
    my_updaterects();
    num_rects = 0;
    explode_the_bombs = 0;

    SDL_Rect r = box(bomber_x, bomber_y, 32, 64);
    my_blit(images[bomber_image_at_miss()], nullptr, screen, &r);
    push_rect(r);

    explodebombs();

    for (Bomb& b : bombs)
        b.alive = 0;
    bomber_go = 0;
    if (level[player] > 1) {
        level[player] -= 1;
        half_level[player] = 1;
        flyer_size = 20;
    }
    num_buckets[player] -= 1;

    const int other = 1 - player;
    if (num_players == 2 && num_buckets[other] >= 1) {
        erase_dirty(box(x[player], bucket_top, 64, 96));
        player = other;
        drawscore(score[player], player);
    }
}

} // namespace pyrrhex
