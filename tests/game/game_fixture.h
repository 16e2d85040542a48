// SPDX-License-Identifier: MIT
// What the game's tests share: a fixture tree with pictures of the game's real sizes, the
// media started on it, and a game's state put back to its start between tests.
#pragma once

#include "game/game.h"
#include "harness.h"
#include "media/drawing.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace pyrrhex::test {

// Sizes of the game's pictures: wide buckets 64x32, the bomber 32x64, droplets 8x8, the
// badge and the notices wider than a cell.
inline std::map<int, std::pair<int, int>> game_picture_sizes() {
    std::map<int, std::pair<int, int>> sizes;
    for (int n = 42; n <= 47; ++n)
        sizes[n] = {64, 32};
    for (int n = 60; n <= 62; ++n)
        sizes[n] = {32, 64};
    for (int n = 63; n <= 70; ++n)
        sizes[n] = {8, 8};
    sizes[91] = {48, 32};  // high-score badge
    sizes[92] = {160, 40}; // paused
    sizes[93] = {320, 80}; // game over
    sizes[94] = {256, 32}; // press fire
    sizes[95] = {240, 30}; // press escape
    return sizes;
}

// The state of a new one-player game, as the game's own set-up leaves it, with normal
// buckets, the default high score, no level flyer and an empty dirty-rectangle list.
inline void reset_game_state() {
    width[0] = width[1] = 2;
    highscore = 500;
    set_up_game(mode_one_player);
    flyer_size = 0;
    num_rects = 0;
}

inline int live_bombs() {
    int n = 0;
    for (const Bomb& b : bombs)
        n += b.alive;
    return n;
}

inline int live_drops() {
    int n = 0;
    for (const Drop& d : drops)
        n += d.alive;
    return n;
}

// A game's pieces on the dummy drivers with the fixture pictures; sound as the test asks.
class GameFixture : public ::testing::Test {
  protected:
    explicit GameFixture(int sound = 0) : sound_on(sound) {}
    void SetUp() override {
        start_media(tree, sound_on);
        reset_game_state();
        vp.pushed.clear(); // the loading screen's
        vp.delays.clear();
    }
    void TearDown() override { stop_media(); }
    int sound_on;
    FixtureTree tree{game_picture_sizes()};
    VirtualLoopSeam vp;
};

class GameFixtureWithSound : public GameFixture {
  protected:
    GameFixtureWithSound() : GameFixture(1) {}
};

} // namespace pyrrhex::test
