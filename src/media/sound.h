// SPDX-License-Identifier: MIT
// Sound and music: the mixer opened and closed, the effects played on its channels, each
// screen's music, and the volumes. While sound is off (use_sound 0: the mixer was never
// opened) every call here but open_audio does nothing and no channel plays. No other room
// calls the mixer.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace pyrrhex {

// --- The mixer ----------------------------------------------------------------------------
// Opens the mixer for 22050 Hz 16-bit stereo in the target's chunk; false when it cannot.
bool open_audio();
// Loads a piece of music from a full path; null when it cannot.
Mix_Music* load_music(const std::string& path);
// At the program's end: stops the music and every channel, frees every loaded sound and
// piece of music (nothing may play what is freed), and closes the mixer.
void close_audio();

// --- Effects ------------------------------------------------------------------------------
// Plays a sound once on a channel (-1: the first free one), centred.
void playsound(int sound, int channel);
// Whether a sound plays on the channel.
bool channel_playing(int channel);
// Stops the sound on one channel.
void stop_channel(int channel);
// Stops the sound on every channel; the music plays on.
void stop_effects();
// Sends a channel's sound to the left and right speakers at these levels (255 is full).
void pan_channel(int channel, Uint8 left, Uint8 right);
// Sleeps ms, and again while the channel still plays.
void wait_while_playing(int channel, Uint32 ms);

// --- Music --------------------------------------------------------------------------------
// A screen loop's music step: when nothing plays, starts the track once at the music
// volume, so it restarts within one loop period of its end.
void keep_music_playing(Mix_Music* music);
// The same for a game: when sound is on and nothing plays, starts game track rand() % 3; the
// random number is drawn only then, so a game's sequence of draws stays exact.
void keep_game_music_playing();
// Stops the music.
void stop_music();

// --- Volumes ------------------------------------------------------------------------------
// Sets every channel's volume from an effects volume of 0..8.
void set_effects_volume(int volume);
// Sets the music's volume from a music volume of 0..8.
void set_music_volume(int volume);

} // namespace pyrrhex
