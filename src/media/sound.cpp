// SPDX-License-Identifier: MIT
// Sound and music through the mixer: the effects on their channels, each screen's music.
#include "media/sound.h"
#include "media/assets.h"
#include "settings/settings.h"

#include <cstdlib>

namespace pyrrhex {

void playsound(int sound, int channel) {
    if (use_sound != 1) return;
    int played = Mix_PlayChannel(channel, sounds[sound], 0);
    // Centre the channel, clearing any panning an earlier sound left on it.
    Mix_SetPanning(channel == -1 ? played : channel, 255, 255);
}

void keep_music_playing(Mix_Music* music) {
    if (use_sound == 1 && !Mix_PlayingMusic()) {
        Mix_PlayMusic(music, 0);
        Mix_VolumeMusic(music_volume * 16);
    }
}

void keep_game_music_playing() {
    if (use_sound == 1 && !Mix_PlayingMusic())
        keep_music_playing(game_musics[static_cast<std::size_t>(rand() % num_game_musics)]);
}

} // namespace pyrrhex
