// SPDX-License-Identifier: MIT
// The explosion sequence of a missed bomb: every bomb on the screen blows up in turn from
// the ground upwards, then the white flash and the big explosion.
#include "game/game.h"
#include "media/assets.h"
#include "media/drawing.h"
#include "media/loop_seam.h"
#include "media/sound.h"
#include "settings/settings.h"

namespace pyrrhex {

namespace {

constexpr Uint32 blast_frame_ms = 30;
constexpr Uint32 flash_ms = 50;
constexpr Uint32 silence_poll_ms = 30;

// The live bomb nearest the ground; of two at one height the lower slot. -1 when none.
int lowest_bomb() {
    int pick = -1;
    for (int i = 0; i < num_bomb_slots; ++i)
        if (bombs[i].alive && (pick == -1 || bombs[i].y > bombs[pick].y)) pick = i;
    return pick;
}

void blit_bomber_at_miss(void (*record)(SDL_Rect)) {
    SDL_Rect r = box(bomber_x, bomber_y, 32, 64);
    my_blit(images[bomber_image_at_miss()], nullptr, screen, &r);
    record(r);
}

void blow_up(Bomb& b) {
    b.alive = 0;
    playsound(explosion_sound, blast_channel);
    pan_by_position(blast_channel, b.x);
    for (int f = 0; f < 4; ++f) {
        SDL_Rect r = box(b.x, b.y, 32, 32);
        my_blit(images[explosion_image + f % 2], nullptr, screen, &r);
        push_rect(r);
        my_delay(blast_frame_ms);
    }
    SDL_Rect hole = box(b.x, b.y, 32, 32);
    erase(hole);
    push_rect(hole);
    // The blast may have covered the bomber and the buckets.
    blit_bomber_at_miss(push_rect);
    blit_buckets(player, num_buckets[player], push_rect);
}

void ignore(SDL_Rect) {}

void final_blast() {
    pan_channel(blast_channel, 255, 255);
    playsound(big_explosion_sound, blast_channel);

    SDL_Rect whole = box(0, 0, 640, 480);
    my_fillrect(screen, &whole, SDL_MapRGB(screen->format, 255, 255, 255));
    push_rect(box(0, 0, 640, 480));
    my_delay(flash_ms);

    erase(box(0, 0, 640, 480));
    blit_bomber_at_miss(ignore);
    // The bucket the caller takes away is already gone.
    blit_buckets(player, num_buckets[player] - 1, ignore);
    drawscore(score[player], player);
    push_rect(box(0, 0, 640, 480));

    // Without sound the screen goes on at once.
    if (use_sound == 1) wait_while_playing(blast_channel, silence_poll_ms);
}

} // namespace

void explodebombs() {
    for (int i = lowest_bomb(); i != -1; i = lowest_bomb())
        blow_up(bombs[i]);
    final_blast();
}

} // namespace pyrrhex
