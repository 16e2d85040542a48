// SPDX-License-Identifier: MIT
// The sound effects of the game as the generator makes them: where each one's recipe lives,
// how it becomes samples, and how the samples are written as a WAV file.
#pragma once

#include "recipe.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// The recipe of one entry of the sound table ("sounds/splash3.wav"): data/sounds/splash3.txt
// (variant 0), or else variant 2 of the family data/sounds/splash.txt, whose "variants"
// statement must hold at least 3. Returns false with a message in error.
bool load_sound_recipe(const std::string& src_dir, const std::string& sound_path, Recipe& recipe,
                       int& variant, std::string& error);

// Renders and levels a variant of a recipe. Returns false with a message when it is silent.
bool make_sound(const Recipe& recipe, int variant, std::vector<std::int16_t>& samples,
                std::string& error);

// Writes mono 16-bit PCM WAV at sample_rate through libsndfile, creating parent folders.
bool write_wav(const std::string& path, const std::vector<std::int16_t>& samples);

} // namespace assetgen
