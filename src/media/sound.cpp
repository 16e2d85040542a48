// SPDX-License-Identifier: MIT
// Sound and music through the mixer: opening and closing it, the effects on their channels,
// each screen's music, the volumes.
#include "media/sound.h"
#include "media/assets.h"
#include "media/loop_seam.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <cstdlib>

namespace pyrrhex {

namespace {

// The mixer's volumes run 0..128; the settings' 0..8 in steps of 16.
constexpr int volume_step = 16;

bool sound_on() {
    return use_sound == 1;
}

Mix_Music* free_music(Mix_Music* music) {
    if (music) Mix_FreeMusic(music);
    return nullptr;
}

} // namespace

bool open_audio() {
    // 256-sample chunks: what the output is handed at a time.
    return open_mixer(22050, AUDIO_S16LSB, 2, 256);
}

Mix_Music* load_music(const std::string& path) {
    if (!sound_on()) return nullptr;
    return Mix_LoadMUS(path.c_str());
}

void close_audio() {
    if (!sound_on()) return;
    stop_music();
    stop_effects();
    for (Mix_Music*& music : game_musics)
        music = free_music(music);
    title_music = free_music(title_music);
    highscore_music = free_music(highscore_music);
    for (Mix_Chunk*& chunk : sounds) {
        Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
    Mix_CloseAudio();
}

void playsound(int sound, int channel) {
    if (!sound_on()) return;
    int played = Mix_PlayChannel(channel, sounds[sound], 0);
    // Centre the channel, clearing any panning an earlier sound left on it.
    Mix_SetPanning(channel == -1 ? played : channel, 255, 255);
}

bool channel_playing(int channel) {
    // While the output stands still no sound ends, so none counts as playing: every wait on
    // a sound ends as it does with sound off.
    return sound_on() && sound_output_advances() && Mix_Playing(channel) != 0;
}

void stop_channel(int channel) {
    if (sound_on()) Mix_HaltChannel(channel);
}

void stop_effects() {
    stop_channel(-1);
}

void pan_channel(int channel, Uint8 left, Uint8 right) {
    if (sound_on()) Mix_SetPanning(channel, left, right);
}

void wait_while_playing(int channel, Uint32 ms) {
    do
        my_delay(ms);
    while (channel_playing(channel));
}

void keep_music_playing(Mix_Music* music) {
    if (sound_on() && !Mix_PlayingMusic()) {
        Mix_PlayMusic(music, 0);
        set_music_volume(music_volume);
    }
}

void keep_game_music_playing() {
    if (sound_on() && !Mix_PlayingMusic())
        keep_music_playing(game_musics[static_cast<std::size_t>(rand() % num_game_musics)]);
}

void stop_music() {
    if (sound_on()) Mix_HaltMusic();
}

void set_effects_volume(int volume) {
    if (sound_on()) Mix_Volume(-1, volume * volume_step);
}

void set_music_volume(int volume) {
    if (sound_on()) Mix_VolumeMusic(volume * volume_step);
}

} // namespace pyrrhex
