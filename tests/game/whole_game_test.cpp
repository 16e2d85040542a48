// SPDX-License-Identifier: MIT
// Whole games on the virtual clock: a scripted player plays every mode through several
// levels and then loses on purpose; the same seed and script replay the same game.
#include "app/app.h"
#include "game_fixture.h"
#include "media/assets.h"
#include "media/drawing.h"
#include "scripted_player.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pyrrhex {
namespace {

class WholeGame : public test::GameFixture {};
class WholeGameWithSound : public test::GameFixtureWithSound {};

struct ModeCase {
    const char* name;
    int mode;
    int players;
};
constexpr ModeCase modes[] = {
    {"one player", mode_one_player, 1}, {"two players", mode_two_players, 2}, {"vs.", mode_vs, 1}};

void check_played_to_the_end(const test::PlayRecord& r, const ModeCase& m, int lose_at) {
    EXPECT_EQ(r.result, 0) << m.name;
    EXPECT_EQ(game_over, 1) << m.name << ": the game ended at game over";
    EXPECT_EQ(num_buckets[0] + num_buckets[1], 0) << m.name;
    for (int p = 0; p < m.players; ++p) {
        EXPECT_GE(r.best_level[p], lose_at) << m.name << " player " << p + 1;
        // Waves of levels 1 .. lose_at - 1 were caught whole.
        int full_waves = 0;
        for (int l = 1; l < lose_at; ++l)
            full_waves += bombs_per_level[l - 1] * l;
        EXPECT_GE(r.final_score[p], full_waves) << m.name << " player " << p + 1;
    }
    EXPECT_LT(r.most_rects_in_a_frame, max_rects) << m.name << ": no rectangle was dropped";
    EXPECT_EQ(test::live_bombs(), 0);
}

TEST_F(WholeGame, AScriptedPlayerPlaysEveryModeThroughSeveralLevelsToGameOver) {
    for (const ModeCase& m : modes) {
        highscore = 100; // the scripted player takes the record, except in vs. mode
        std::strcpy(highscorer, "NOBODY");
        srand(2024);
        const test::PlayRecord r = test::play_whole_game(vp, m.mode, 5);
        check_played_to_the_end(r, m, 5);
        EXPECT_EQ(r.signed_record, m.mode != mode_vs) << m.name;
        EXPECT_STREQ(highscorer, m.mode == mode_vs ? "NOBODY" : "BOT") << m.name;
        if (m.mode == mode_vs) {
            EXPECT_EQ(highscore, 100) << "vs. mode never sets the record";
        }
        std::printf("%s: %d frames, scores %d and %d, levels %d and %d, at most %d rectangles "
                    "pushed in a frame\n",
                    m.name, r.frames, r.final_score[0], r.final_score[1], r.best_level[0],
                    r.best_level[1], r.most_rects_in_a_frame);
    }
}

// A game played from the title stores the record its player signed as soon as it ends, so
// that a kill before the program's end keeps it; a game without a record writes nothing.
TEST_F(WholeGame, AGameFromTheTitleStoresTheSignedRecordAsItEnds) {
    for (const bool record : {true, false}) {
        test::TempDir home;
        setenv("HOME", home.path.c_str(), 1);
        highscore = record ? 1 : 1000000;
        const test::PlayRecord r = test::play_whole_game(vp, mode_one_player, 3, play_game);
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.signed_record, record);
        const std::string file = home.path + "/.pyrrhex";
        if (!record) {
            EXPECT_FALSE(test::file_exists(file)) << "a game without a record wrote the file";
            continue;
        }
        const std::string stored = test::read_file(file);
        EXPECT_EQ(stored, options_text());
        EXPECT_NE(stored.find("\nhighscore=" + std::to_string(r.final_score[0]) + "\n"),
                  std::string::npos)
            << stored;
    }
}

TEST_F(WholeGameWithSound, WithSoundTheGameEndsSilent) {
    srand(77);
    const test::PlayRecord r = test::play_whole_game(vp, mode_one_player, 3);
    check_played_to_the_end(r, modes[0], 3);
    EXPECT_EQ(Mix_Playing(-1), 0) << "every channel stopped at the end of the game";
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

struct Replay {
    std::array<int, 2> scores;
    std::vector<SDL_Rect> pushed;
    unsigned long long screen;
};

Replay replay(test::VirtualLoopSeam& vp, int mode, unsigned seed) {
    vp.pushed.clear();
    highscore = 500;
    srand(seed);
    const test::PlayRecord r = test::play_whole_game(vp, mode, 4);
    return Replay{r.final_score, vp.pushed, test::screen_checksum()};
}

bool same_pushes(const std::vector<SDL_Rect>& a, const std::vector<SDL_Rect>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), test::same_rect);
}

TEST_F(WholeGame, TheSameSeedAndScriptReplayTheSameGame) {
    for (const ModeCase& m : modes) {
        const Replay first = replay(vp, m.mode, 31337);
        const Replay second = replay(vp, m.mode, 31337);
        EXPECT_EQ(first.scores, second.scores) << m.name;
        EXPECT_TRUE(same_pushes(first.pushed, second.pushed)) << m.name;
        EXPECT_EQ(first.screen, second.screen) << m.name;
        EXPECT_GT(first.pushed.size(), 1000u) << m.name;
        // Another seed sends the bomber elsewhere: the record would show it.
        if (m.mode != mode_vs) {
            const Replay other = replay(vp, m.mode, 4242);
            EXPECT_FALSE(same_pushes(first.pushed, other.pushed)) << m.name;
        }
    }
}

// A whole game's record, folded into one number: every rectangle pushed with its virtual
// time, every wait, the final screen, the scores and the name signed.
unsigned long long record_digest(test::VirtualLoopSeam& vp, int mode) {
    vp.pushed.clear();
    vp.pushed_at.clear();
    vp.delays.clear();
    highscore = 100;
    std::strcpy(highscorer, "NOBODY");
    srand(31337);
    const Uint32 start = vp.now;
    const test::PlayRecord r = test::play_whole_game(vp, mode, 4);
    unsigned long long h = 14695981039346656037ull;
    auto fold = [&h](long long v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<unsigned long long>(v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    for (std::size_t i = 0; i < vp.pushed.size(); ++i) {
        const SDL_Rect& p = vp.pushed[i];
        fold(p.x), fold(p.y), fold(p.w), fold(p.h), fold(vp.pushed_at[i] - start);
    }
    for (Uint32 d : vp.delays)
        fold(d);
    fold(static_cast<long long>(test::screen_checksum()));
    fold(r.final_score[0]), fold(r.final_score[1]), fold(r.frames);
    for (const char* c = highscorer; *c; ++c)
        fold(*c);
    return h;
}

// The records of the three modes as the game made them before it knew of pads (this test
// run on the commit before them): with no pad attached a game is the same, call for call
// and pixel for pixel, name entry included. A change of the game's rules or drawing moves
// them on purpose; the failure prints the new ones.
constexpr unsigned long long records_without_pads[] = {0x6994811647adf26bull, 0xc3205f7e24385a9full,
                                                       0x929443c999f4a15cull};

TEST_F(WholeGame, WithNoPadAGameIsTheGameThatKnewNoPads) {
    for (const ModeCase& m : modes) {
        const unsigned long long digest = record_digest(vp, m.mode);
        EXPECT_EQ(digest, records_without_pads[m.mode]) << m.name << ": 0x" << std::hex << digest;
    }
}

} // namespace
} // namespace pyrrhex
