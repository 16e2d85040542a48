// SPDX-License-Identifier: MIT
// Sound and music: the effects played on the mixer's channels and each screen's music,
// every one of them silent while sound is off. No other room calls the mixer.
#pragma once

#include <SDL_mixer.h>

namespace pyrrhex {

// Plays a sound once on a channel (-1: the first free one) when sound is on, centred.
void playsound(int sound, int channel);

// A screen loop's music step: when sound is on and nothing plays, starts the track once
// at the music volume, so it restarts within one loop period of its end.
void keep_music_playing(Mix_Music* music);
// The same for a game: when sound is on and nothing plays, starts game track rand() % 3; the
// random number is drawn only then, so a game's sequence of draws stays exact.
void keep_game_music_playing();

} // namespace pyrrhex
