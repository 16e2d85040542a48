// SPDX-License-Identifier: MIT
// Sound and music through the mixer, opened on SDL's dummy audio with every fixture sound
// loaded, so that whatever a call started, stopped or changed shows in the mixer itself.
#include "harness.h"
#include "media/assets.h"
#include "media/sound.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace pyrrhex {
namespace {

using test::FixtureTree;

class Sound : public ::testing::Test {
  protected:
    void SetUp() override { test::start_media(tree, 1); }
    void TearDown() override {
        use_sound = 1; // so that the mixer is closed at the end
        test::stop_media();
    }
    FixtureTree tree;
};

TEST_F(Sound, WithSoundSwitchedOffNothingReachesTheMixer) {
    playsound(3, 2);
    keep_music_playing(title_music);
    Mix_Volume(-1, 40);
    Mix_VolumeMusic(50);
    use_sound = 0;
    for (int s = 0; s < num_sounds; ++s)
        playsound(s, s % 4 - 1);
    const bool seen_playing = channel_playing(2);
    stop_channel(2);
    stop_effects();
    stop_music();
    pan_channel(2, 0, 255);
    set_effects_volume(8);
    set_music_volume(8);
    keep_game_music_playing();
    EXPECT_FALSE(seen_playing);
    EXPECT_EQ(Mix_Playing(-1), 1); // the sound started before, and no other
    EXPECT_EQ(Mix_GetChunk(2), sounds[3]);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_Volume(2, -1), 40);
    EXPECT_EQ(Mix_VolumeMusic(-1), 50);
    EXPECT_EQ(load_music(data_root() + title_music_name), nullptr);
}

TEST_F(Sound, ASoundOnABusyChannelCutsTheEarlierOne) {
    playsound(3, 2);
    EXPECT_EQ(Mix_GetChunk(2), sounds[3]);
    playsound(4, 2);
    EXPECT_EQ(Mix_GetChunk(2), sounds[4]);
    EXPECT_EQ(Mix_Playing(-1), 1);
    // The first free channel: 0 is free, then 1.
    playsound(0, -1);
    playsound(1, -1);
    EXPECT_EQ(Mix_GetChunk(0), sounds[0]);
    EXPECT_EQ(Mix_GetChunk(1), sounds[1]);
    EXPECT_EQ(Mix_Playing(-1), 3);
}

TEST_F(Sound, StoppingOneChannelOrEveryEffectLeavesTheMusicPlaying) {
    keep_music_playing(title_music);
    playsound(0, 0);
    playsound(1, 1);
    playsound(2, 2);
    EXPECT_TRUE(channel_playing(1));
    stop_channel(1);
    EXPECT_FALSE(channel_playing(1));
    EXPECT_TRUE(channel_playing(0));
    EXPECT_TRUE(channel_playing(2));
    stop_effects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    stop_music();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

// The settings' volumes 0..8 are the mixer's 0..128 in steps of 16; the music starts at the
// music volume.
TEST_F(Sound, TheVolumesAreTheSettingsInStepsOfSixteen) {
    for (int v : {0, 1, 5, 8}) {
        set_effects_volume(v);
        EXPECT_EQ(Mix_Volume(0, -1), 16 * v);
        EXPECT_EQ(Mix_Volume(7, -1), 16 * v);
        set_music_volume(v);
        EXPECT_EQ(Mix_VolumeMusic(-1), 16 * v);
    }
    music_volume = 3;
    keep_music_playing(title_music);
    EXPECT_EQ(Mix_VolumeMusic(-1), 48);
}

} // namespace
} // namespace pyrrhex
