// SPDX-License-Identifier: MIT
// The music as text: a piece's header, instruments, named phrases, patterns built from
// phrases (repeated and transposed) and the order, parsed into a tracker Song.
#pragma once

#include <string>
#include <vector>

#include "modules/song.h"
#include "music/instruments.h"

namespace assetgen {

enum class ModuleFormat { mod, s3m, it };

struct Piece {
    Song song;
    ModuleFormat format = ModuleFormat::mod;
};

// What a format can hold: channels, samples, notes (inclusive) and sample length.
struct PieceLimits {
    int max_channels;
    int max_samples;
    int lowest_note;
    int highest_note;
    std::size_t max_sample_length;
};
PieceLimits limits_of(ModuleFormat format);

// Parses a piece. Every message names the file and line: "waterfal.txt:12: ...".
bool parse_piece(const std::string& text, const std::string& file,
                 const std::vector<InstrumentRecipe>& recipes, Piece* piece, std::string* error);

// Playing time in seconds, following speed and tempo changes, pattern breaks and position
// jumps up to the end of the order or the first jump back.
double song_seconds(const Song& song);

} // namespace assetgen
