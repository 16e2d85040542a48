// SPDX-License-Identifier: MIT
// The pause screen: where the notice goes, what ends the pause and what it swallows, its
// pacing, and what it does to the sound effects and the music.
#include "game/game.h"
#include "harness.h"
#include "media/assets.h"
#include "media/drawing.h"
#include "media/loop_seam.h"
#include "media/sound.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pyrrhex {
namespace {

using test::click;
using test::key_down;
using test::key_up;
using test::motion;
using test::quit_event;
using test::same_rect;

// A 101 x 51 notice: (640 - 101) / 2 = 269, (480 - 51) / 2 = 214.
constexpr SDL_Rect notice{269, 214, 101, 51};

class Pause : public ::testing::Test {
  protected:
    void SetUp() override {
        test::start_media(tree, sound);
        // The whole screen is filled with colour 0 so that a pixel beside the notice can be told
        // from one the pause has drawn or erased.
        SDL_Rect whole{0, 0, 640, 480};
        my_fillrect(screen, &whole, 0);
    }
    void TearDown() override { test::stop_media(); }
    int sound = 0;
    test::FixtureTree tree{{{92, {101, 51}}}};
    test::VirtualLoopSeam vp;
};

// What the screen shows at the notice's corners and just outside them when the first
// rectangle is pushed, i.e. while the pause waits.
struct Seen {
    // The corners go top left, then bottom right: 269 + 101 - 1 = 369 and 214 + 51 - 1 = 264. The
    // outside points lie one pixel left, right, above and below these, so a notice off by one
    // pixel shows up.
    int inside[2];
    int outside[4];
};
Seen seen_at_first_push;
int pushes_seen;
void look_at_screen(const SDL_Rect&) {
    // The second push belongs to the erasing, when the notice is gone, so it is counted but must
    // not overwrite what the first one saw.
    if (pushes_seen++ > 0) return;
    seen_at_first_push = {{test::image_at(269, 214), test::image_at(369, 264)},
                          {test::image_at(268, 214), test::image_at(370, 264),
                           test::image_at(269, 213), test::image_at(369, 265)}};
}

TEST_F(Pause, ShowsTheNoticeInTheMiddleThenErasesIt) {
    vp.at(100, key_down(SDLK_TAB));
    pushes_seen = 0;
    // The hook in place is kept and put back after the pause, as loop_seam is global and would
    // otherwise go on calling the counting one.
    auto record = loop_seam.pushed;
    loop_seam.pushed = [](const SDL_Rect& r) { look_at_screen(r); };
    EXPECT_EQ(pausescreen(), 0);
    loop_seam.pushed = record;
    EXPECT_EQ(pushes_seen, 2);
    EXPECT_EQ(seen_at_first_push.inside[0], 92);
    EXPECT_EQ(seen_at_first_push.inside[1], 92);
    for (int n : seen_at_first_push.outside)
        EXPECT_EQ(n, -1) << "nothing drawn around the notice";
    // Erased to the background, and nothing around it touched.
    EXPECT_EQ(test::image_at(269, 214), 41);
    // Image 41 is the background piece, so the erased area holds background while its surroundings
    // keep the plain 0 from SetUp.
    EXPECT_EQ(test::image_at(369, 264), 41);
    EXPECT_EQ(test::screen_rgb(268, 214), 0u);
    EXPECT_EQ(test::screen_rgb(370, 264), 0u);
    EXPECT_EQ(test::screen_rgb(269, 213), 0u);
    EXPECT_EQ(test::screen_rgb(369, 265), 0u);
}

TEST_F(Pause, PushesTheNoticeOnceToShowAndOnceToErase) {
    // Emptied so that the count below covers the pause's own pushes and none from before it.
    vp.pushed.clear();
    vp.at(0, key_down(SDLK_p));
    EXPECT_EQ(pausescreen(), 0);
    ASSERT_EQ(vp.pushed.size(), 2u);
    EXPECT_TRUE(same_rect(vp.pushed[0], notice));
    EXPECT_TRUE(same_rect(vp.pushed[1], notice));
}

struct ResultCase {
    const char* name;
    std::vector<std::pair<Uint32, SDL_Event>> events;
    int result;
    Uint32 ends_at; // the virtual time pausescreen returns at
};

TEST_F(Pause, KeysAndTheCloseDecideTheResultAfterTheWholeBatch) {
    // Each pass reads all waiting events and then waits 50 ms. An event at 120 is missed by the
    // passes at 0, 50 and 100, read at 150, and the pause returns at 200. Within one batch the
    // later of Escape and close decides, while Tab or P ends the pause without undoing either.
    const ResultCase cases[] = {
        {"Tab", {{120, key_down(SDLK_TAB)}}, 0, 200},
        {"P", {{120, key_down(SDLK_p)}}, 0, 200},
        {"Escape", {{120, key_down(SDLK_ESCAPE)}}, 1, 200},
        {"close", {{120, quit_event()}}, 2, 200},
        {"at once: still one wait", {{0, key_down(SDLK_TAB)}}, 0, 50},
        {"Escape then close", {{30, key_down(SDLK_ESCAPE)}, {30, quit_event()}}, 2, 100},
        {"close then Escape", {{30, quit_event()}, {30, key_down(SDLK_ESCAPE)}}, 1, 100},
        {"Escape then Tab", {{30, key_down(SDLK_ESCAPE)}, {30, key_down(SDLK_TAB)}}, 1, 100},
        {"close then P", {{30, quit_event()}, {30, key_down(SDLK_p)}}, 2, 100},
        {"Tab then Escape", {{30, key_down(SDLK_TAB)}, {30, key_down(SDLK_ESCAPE)}}, 1, 100},
        {"releases, motion, clicks and other keys end nothing",
         {{0, key_up(SDLK_TAB)},
          {0, key_up(SDLK_ESCAPE)},
          {0, motion(300, 400)},
          {0, click(300, 400)},
          {0, click(10, 10, SDL_BUTTON_RIGHT)},
          {0, key_down(SDLK_SPACE)},
          {0, key_down(SDLK_RETURN)},
          {0, key_down(SDLK_LEFT)},
          {260, key_down(SDLK_TAB)}},
         0,
         350},
    };
    for (const ResultCase& c : cases) {
        // A new seam for each case starts the clock at 0 again, which the absolute times in
        // ends_at rely on.
        test::VirtualLoopSeam run;
        for (const auto& [ms, ev] : c.events)
            run.at(ms, ev);
        EXPECT_EQ(pausescreen(), c.result) << c.name;
        EXPECT_EQ(run.now, c.ends_at) << c.name;
        // The expected list is as long as the recorded one and filled with 50, so this checks the
        // length of each wait; their number follows from ends_at.
        EXPECT_EQ(run.delays, std::vector<Uint32>(run.delays.size(), 50)) << c.name;
        EXPECT_TRUE(run.script.empty()) << c.name << ": every event was read";
    }
}

TEST_F(Pause, SwallowsWhatArrivesWithTheEndingKeyButLeavesLaterInput) {
    vp.at(10, key_down(SDLK_TAB));
    vp.at(10, motion(500, 300));
    vp.at(10, click(500, 300));
    vp.at(10, key_up(SDLK_TAB));
    vp.at(80, click(100, 300)); // after the pause has ended: the game's
    EXPECT_EQ(pausescreen(), 0);
    // The pass at 50 reads the four events of 10 ms together and then waits until 100. The click
    // at 80 falls into that last wait, after the final read, and so stays in the script.
    EXPECT_EQ(vp.now, 100u);
    ASSERT_EQ(vp.script.size(), 1u);
    EXPECT_EQ(vp.script[0].first, 80u);
}

TEST_F(Pause, WithSoundOffTouchesNeitherTheEffectsNorTheMusicNorRand) {
    // The game's mixer is closed with sound off; open one here to see that nothing is
    // stopped or started.
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 256), 0);
    Mix_Chunk* fuse = Mix_LoadWAV(tree.path(sound_names[2]).c_str());
    ASSERT_NE(fuse, nullptr);
    ASSERT_EQ(Mix_PlayChannel(2, fuse, 0), 2);
    // The first number of the seed is noted and the seed set again. If the pause drew even one
    // number, the draw after it would be a different one.
    std::srand(11);
    const int first = std::rand();
    std::srand(11);
    vp.at(200, key_down(SDLK_TAB));
    EXPECT_EQ(pausescreen(), 0);
    EXPECT_EQ(Mix_Playing(2), 1);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(std::rand(), first) << "no track was drawn";
    Mix_HaltChannel(-1);
    Mix_FreeChunk(fuse);
    Mix_CloseAudio();
}

class PauseWithSound : public Pause {
  protected:
    // The constructor runs before SetUp, so start_media already gets sound as 1.
    PauseWithSound() { sound = 1; }
};

TEST_F(PauseWithSound, SilencesTheEffectsAndLetsAPlayingTrackGoOn) {
    playsound(2, 2); // the fuse
    playsound(5, 1); // a splash
    Mix_PlayMusic(game_musics[1], 0);
    ASSERT_EQ(Mix_Playing(-1), 2);
    std::srand(5);
    const int first = std::rand();
    std::srand(5);
    vp.at(120, key_down(SDLK_ESCAPE));
    EXPECT_EQ(pausescreen(), 1);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(std::rand(), first) << "no track is drawn while one plays";
}

TEST_F(PauseWithSound, StartsTheRandomGameTrackWhenTheMusicHasEnded) {
    music_volume = 3;
    const auto all_tracks = game_musics;
    bool seen[3] = {false, false, false};
    // Seeds are tried until each of the three tracks has been drawn once. For a seed, the first
    // number gives the track and the second is kept to show afterwards that the pause took exactly
    // one.
    for (unsigned seed = 1; seed < 40; ++seed) {
        std::srand(seed);
        const int track = std::rand() % 3;
        const int next = std::rand();
        if (seen[track]) continue;
        seen[track] = true;
        // Only the track the draw must pick can play.
        game_musics = {nullptr, nullptr, nullptr};
        game_musics[static_cast<std::size_t>(track)] = all_tracks[static_cast<std::size_t>(track)];
        Mix_HaltMusic();
        // At volume 0 beforehand, the 48 read below must have been set by the pause: music_volume
        // 3 times 16.
        Mix_VolumeMusic(0);
        std::srand(seed);
        test::VirtualLoopSeam run;
        run.at(120, key_down(SDLK_TAB));
        EXPECT_EQ(pausescreen(), 0);
        EXPECT_EQ(Mix_PlayingMusic(), 1) << "track " << track;
        EXPECT_EQ(Mix_VolumeMusic(-1), 48);
        EXPECT_EQ(std::rand(), next) << "one draw, on the first pass, none after";
    }
    // The full table returns before the test ends, since game_musics is global and two of its
    // entries are null here.
    game_musics = all_tracks;
    Mix_HaltMusic();
    // Guards the loop itself: had the seeds missed a track, its check would have been skipped
    // silently.
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

} // namespace
} // namespace pyrrhex
