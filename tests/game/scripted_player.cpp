// SPDX-License-Identifier: MIT
// The scripted player of the whole-game tests.
#include "scripted_player.h"
#include "media/assets.h"
#include "media/loop_seam.h"

#include "game/game.h"
#include "highscore/highscore.h"

#include <algorithm>

namespace pyrrhex::test {

namespace {

struct PlayerState {
    VirtualLoopSeam* vp = nullptr;
    int mode = 0;
    int lose_at_level = 0;
    std::array<bool, 2> losing{};
    Uint32 last_frame_start = ~0u;
    int game_over_frames = 0;
    bool left_game = false;
    std::size_t pushed_before = 0;
    PlayRecord* record = nullptr;
    int (*virtual_poll)(SDL_Event*) = nullptr;
};
PlayerState st;

// The live bomb nearest the ground, or -1.
int lowest_bomb() {
    int pick = -1;
    for (int i = 0; i < num_bomb_slots; ++i)
        if (bombs[i].alive && (pick == -1 || bombs[i].y > bombs[pick].y)) pick = i;
    return pick;
}

void send(const SDL_Event& e) {
    st.vp->at(st.vp->now, e);
}

// What the player does at the start of each frame, seeing the field as the last frame
// left it.
void act() {
    PlayRecord& r = *st.record;
    const std::size_t pushed = st.vp->pushed.size();
    if (r.frames > 0)
        r.most_rects_in_a_frame =
            std::max(r.most_rects_in_a_frame, static_cast<int>(pushed - st.pushed_before));
    st.pushed_before = pushed;
    ++r.frames;
    for (int p = 0; p < 2; ++p)
        r.best_level[p] = std::max(r.best_level[p], level[p]);

    if (game_over) {
        // Watch the final scores for a while, then leave; sign a record if asked.
        if (++st.game_over_frames == 100) {
            send(key_down(SDLK_ESCAPE));
            st.vp->at(st.vp->now + 200, key_down(SDLK_b));
            st.vp->at(st.vp->now + 300, key_down(SDLK_o));
            st.vp->at(st.vp->now + 400, key_down(SDLK_t));
            st.vp->at(st.vp->now + 500, key_down(SDLK_RETURN));
            st.left_game = true;
        }
        return;
    }
    if (level[player] >= st.lose_at_level) st.losing[player] = true;
    if (bomber_go == 0 && lowest_bomb() == -1) send(key_down(SDLK_SPACE));
    if (st.mode == mode_vs) {
        // The second player sweeps the bomber from wall to wall.
        const int phase = r.frames % 40;
        if (phase == 0) send(key_down(SDLK_1));
        if (phase == 13) send(key_up(SDLK_1));
        if (phase == 20) send(key_down(SDLK_4));
        if (phase == 29) send(key_up(SDLK_4));
    }
    const int b = lowest_bomb();
    if (b == -1) return;
    int pointer = bombs[b].x + 16;
    if (st.losing[player]) pointer = bombs[b].x < 320 ? 620 : 20;
    send(motion(pointer, 400));
}

int player_poll(SDL_Event* ev) {
    if (!st.left_game && frame_start != st.last_frame_start) {
        st.last_frame_start = frame_start;
        act();
    }
    return st.virtual_poll(ev);
}

} // namespace

PlayRecord play_whole_game(VirtualLoopSeam& vp, int mode, int lose_at_level, int (*play)(int)) {
    PlayRecord record;
    st = PlayerState{};
    st.vp = &vp;
    st.mode = mode;
    st.lose_at_level = lose_at_level;
    st.record = &record;
    st.pushed_before = vp.pushed.size();
    st.virtual_poll = loop_seam.pollevent;
    // frame_start of the last game may equal the first of this one: start from a value no
    // frame has.
    frame_start = ~0u;
    st.last_frame_start = ~0u;
    loop_seam.pollevent = player_poll;
    record.result = play(mode);
    loop_seam.pollevent = st.virtual_poll;
    vp.script.clear(); // the name-entry keys of a game that had no record to sign
    record.final_score = {score[0], score[1]};
    record.signed_record = have_highscore[0] || (num_players == 2 && have_highscore[1]);
    return record;
}

unsigned long long screen_checksum() {
    unsigned long long h = 1469598103934665603ull;
    SDL_LockSurface(screen);
    for (int y = 0; y < screen->h; ++y) {
        const auto* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
        for (int i = 0; i < screen->w * 2; ++i)
            h = (h ^ row[i]) * 1099511628211ull;
    }
    SDL_UnlockSurface(screen);
    return h;
}

} // namespace pyrrhex::test
