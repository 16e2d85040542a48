// SPDX-License-Identifier: MIT
// The explosion sequence: bombs blow from the ground upwards with their pushes and waits,
// then the white flash, the redraw one bucket shorter, and the wait for the big explosion.
#include "game_fixture.h"
#include "media/assets.h"
#include "media/drawing.h"
#include "media/loop_seam.h"

#include <atomic>
#include <cstdlib>
#include <vector>

namespace pyrrhex {
namespace {

class Explosion : public test::GameFixture {};
class ExplosionWithSound : public test::GameFixtureWithSound {};

bool same(const SDL_Rect& r, int rx, int ry, int rw, int rh) {
    return test::same_rect(r, box(rx, ry, rw, rh));
}

TEST_F(Explosion, BombsBlowFromTheGroundUpLowerSlotFirstThenTheFlash) {
    x[0] = 200;
    num_buckets[0] = 2;
    bomber_x = 300;
    bombs[5] = Bomb{1, 100, 200};
    bombs[2] = Bomb{1, 400, 300};
    bombs[9] = Bomb{1, 500, 300}; // as low as slot 2: after it
    vp.pushed.clear();
    vp.delays.clear();
    explodebombs();
    EXPECT_EQ(test::live_bombs(), 0);
    // Each bomb: four blast pushes, its erase, the bomber, the buckets; then two screens.
    const int order[3][2] = {{400, 300}, {500, 300}, {100, 200}};
    ASSERT_EQ(vp.pushed.size(), 3u * (4 + 1 + 1 + 2) + 2);
    for (int b = 0; b < 3; ++b) {
        const SDL_Rect* p = &vp.pushed[8 * b];
        for (int f = 0; f < 5; ++f)
            EXPECT_TRUE(same(p[f], order[b][0], order[b][1], 32, 32)) << "bomb " << b << " " << f;
        EXPECT_TRUE(same(p[5], 300, 67, 32, 64)) << "the bomber after bomb " << b;
        EXPECT_TRUE(same(p[6], 200, 352, 64, 32));
        EXPECT_TRUE(same(p[7], 200, 384, 64, 32));
    }
    EXPECT_TRUE(same(vp.pushed[24], 0, 0, 640, 480)) << "the white flash";
    EXPECT_TRUE(same(vp.pushed[25], 0, 0, 640, 480)) << "the field redrawn";
    const std::vector<Uint32> waits = {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 50};
    EXPECT_EQ(vp.delays, waits) << "sound off: no wait for the big explosion";
    // What is left: the background, the happy bomber, one bucket fewer, the score box.
    EXPECT_EQ(test::image_at(300, 67), 61);
    EXPECT_EQ(test::image_at(200, 352), bucket_image(0, 0));
    EXPECT_EQ(test::image_at(200, 384), 41) << "the bucket that goes is already gone";
    EXPECT_EQ(test::image_at(400, 300), 41);
    EXPECT_EQ(test::image_at(576 + 1, 3), 71);
    EXPECT_EQ(num_rects, 2) << "the score box's two rectangles wait for the frame's push";
}

TEST_F(Explosion, WithNoBombsOnlyTheFinalBlastRunsAndOneBucketLeavesNone) {
    num_buckets[0] = 1;
    x[0] = 100;
    score[0] = 12000;
    bomber_x = 64;
    explodebombs();
    ASSERT_EQ(vp.pushed.size(), 2u);
    EXPECT_EQ(vp.delays, std::vector<Uint32>{50});
    EXPECT_EQ(test::image_at(100, 352), 41) << "no bucket left on screen";
    EXPECT_EQ(test::image_at(64, 67), 62) << "amazed at 10000 and more";
    vs_mode = 1;
    explodebombs();
    EXPECT_EQ(test::image_at(64, 67), 61) << "never amazed in vs. mode";
}

TEST_F(Explosion, TheBlastPicturesAlternateOverTheBomb) {
    // The screen after each push, seen through the loop seam's observer.
    static std::vector<int> seen;
    seen.clear();
    loop_seam.pushed = [](const SDL_Rect& r) {
        if (r.w == 32 && r.h == 32) seen.push_back(test::image_at(r.x + 1, r.y + 1));
    };
    bombs[0] = Bomb{1, 300, 250};
    explodebombs();
    EXPECT_EQ(seen, (std::vector<int>{58, 59, 58, 59, 41}));
}

TEST_F(ExplosionWithSound, TheBigExplosionIsWaitedForAndEachBombSounds) {
    bombs[0] = Bomb{1, 32, 250};
    static std::vector<Mix_Chunk*> playing;
    playing.clear();
    loop_seam.delay = [](Uint32) { playing.push_back(Mix_Playing(1) ? Mix_GetChunk(1) : nullptr); };
    explodebombs();
    ASSERT_GE(playing.size(), 6u);
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(playing[f], sounds[3]) << "the explosion on channel 1";
    EXPECT_EQ(playing[4], sounds[4]) << "the big explosion during the flash";
    EXPECT_EQ(Mix_Playing(1), 0) << "the sequence ends once it has fallen silent";
}

// The mixed output, as the speakers would get it: the loudness of each side.
std::atomic<long long> left_sum{0}, right_sum{0}, frames_mixed{0};
void listen(void*, Uint8* stream, int len) {
    const auto* s = reinterpret_cast<const Sint16*>(stream);
    long long l = 0, r = 0;
    for (int i = 0; i + 1 < len / 2; i += 2) {
        l += std::abs(s[i]);
        r += std::abs(s[i + 1]);
    }
    left_sum += l;
    right_sum += r;
    frames_mixed += len / 4;
}

// Right over left of what the mixer puts out from now on, over a good stretch of sound.
double right_over_left() {
    left_sum = right_sum = frames_mixed = 0;
    for (int waited = 0; frames_mixed < 8192 && waited < 5000; waited += 10)
        SDL_Delay(10);
    return left_sum > 0 ? static_cast<double>(right_sum) / static_cast<double>(left_sum) : -1;
}

TEST_F(ExplosionWithSound, EachBombSoundsWhereItStandsAndTheBigExplosionInTheMiddle) {
    struct Case {
        int bomb_x;
        double right_over_left; // p = x * 255 / 640: left 255 - p, right p
    };
    for (const Case& c : {Case{32, 12.0 / 243}, Case{576, 229.0 / 26}, Case{320, 127.0 / 128}}) {
        bombs[0] = Bomb{1, c.bomb_x, 250};
        static std::vector<double> heard;
        heard.clear();
        vp.on_delay = [](Uint32 ms) {
            // The first blast frame, and the white flash of the big explosion.
            if (heard.size() < 2 && (ms == 50 || heard.empty())) heard.push_back(right_over_left());
        };
        Mix_SetPostMix(listen, nullptr);
        explodebombs();
        Mix_SetPostMix(nullptr, nullptr);
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_NEAR(heard[0], c.right_over_left, 0.08 * c.right_over_left + 0.01)
            << "a bomb at x " << c.bomb_x;
        EXPECT_NEAR(heard[1], 1.0, 0.02) << "the big explosion is centred";
    }
}

} // namespace
} // namespace pyrrhex
