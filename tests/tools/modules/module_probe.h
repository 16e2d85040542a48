// SPDX-License-Identifier: MIT
// Test helpers for tracker modules: render a module with the independent players
// (openmpt123, xmp) and with SDL_mixer, and measure what comes out (level, length, pitch).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace probe {

enum class Player { openmpt, xmp };
const char* player_name(Player player);

// The full path of a program found on PATH, or "" when there is none.
std::string find_tool(const std::string& name);

// A fresh, empty folder of this test's own, removed with everything in it at the end of
// the scope.
struct ScratchDir {
    std::string path; // ends in '/'
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

bool write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Mono audio, floats in -1..1.
struct Audio {
    int rate = 0;
    std::vector<float> samples;
    double seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0.0; }
};

// Renders the module with the player at 22050 Hz mono. failure says what went wrong, in
// which case audio is empty; a player that cannot read the file writes no audio.
struct Rendering {
    std::string failure;
    Audio audio;
};
Rendering render(Player player, const std::string& module_path);

// What "openmpt123 --info" reports: the format's short name ("mod", "s3m", "it") and the
// play time in seconds; failure says why there is none.
struct Info {
    std::string failure;
    std::string type;
    double seconds = 0.0;
};
Info openmpt_info(const std::string& module_path);

// Root mean square of samples [from, to).
double rms(const std::vector<float>& samples, std::size_t from, std::size_t to);
double rms(const Audio& audio);

// The fraction of samples at or beyond full scale.
double clipped_fraction(const Audio& audio);

// Whole periods of the waveform in samples [from, to): upward zero crossings with
// hysteresis, so that ripple around zero does not count.
struct Periods {
    int count = 0;    // upward crossings
    double first = 0; // position of the first crossing, in samples (interpolated)
    double last = 0;  // and of the last one
};
Periods periods(const std::vector<float>& samples, std::size_t from, std::size_t to);

// The frequency of a steady tone between from_s and to_s seconds, 0 when there is none.
double frequency(const Audio& audio, double from_s, double to_s);

// Loads the module with Mix_LoadMUS and starts it with Mix_PlayMusic under the dummy audio
// driver; "" when it loads and is still playing after play_ms, otherwise what failed.
std::string mixer_plays(const std::string& module_path, int play_ms);

// Plays the module through SDL_mixer into SDL's disk audio driver, as fast as the machine
// goes, until the music ends or wall_ms have passed. The driver's output rate is its own,
// so only the left channel's samples are returned, at an unknown rate.
struct MixerRendering {
    std::string failure;
    std::vector<float> left;
    bool finished = false; // the music ended within wall_ms
};
MixerRendering mixer_render(const std::string& module_path, int wall_ms);

} // namespace probe
