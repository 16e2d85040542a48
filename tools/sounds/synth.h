// SPDX-License-Identifier: MIT
// The small synthesizer behind the sound effects: renders a recipe into samples, then
// brings them to the recipe's loudness below the peak ceiling as 16-bit values.
#pragma once

#include "recipe.h"

#include <cstdint>
#include <vector>

namespace assetgen {

// No sample of a finished sound exceeds this (about -1.05 dB below full scale).
constexpr int peak_ceiling = 29000;

// The mix of every layer of variant (0 .. variants - 1) of the recipe, with its echo, room
// and fades, at sample_rate; 1.0 is full scale but the level is not yet set.
std::vector<double> render(const Recipe& recipe, int variant);

// Loudness as the sound's level is judged here: the RMS of its loudest 50 ms window (of the
// whole sound when shorter), in dB relative to full scale 1.0. -inf for silence.
double loudest_rms_db(const std::vector<double>& samples);

// Scales the mix so that its loudness is the recipe's, or lower if the peak would pass the
// ceiling, and rounds it to 16-bit samples. Returns false when the mix is silent.
bool finish(const Recipe& recipe, const std::vector<double>& mix, std::vector<std::int16_t>& out);

} // namespace assetgen
