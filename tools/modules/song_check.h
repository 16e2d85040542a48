// SPDX-License-Identifier: MIT
// The checks every module writer makes before it writes a byte: the song's shape, its
// samples and every cell against what the target format can hold.
#pragma once

#include "modules/song.h"

#include <string>

namespace assetgen {

// What one file format can hold.
struct FormatLimits {
    const char* format; // for messages: "ProTracker", "Scream Tracker 3", ...
    int max_channels;
    int max_samples;
    int max_patterns;
    int max_orders;
    int lowest_note; // in song.h numbering
    int highest_note;
    int max_sample_length; // in sample frames
    int max_c5_speed;
    int max_speed; // ticks per row
    int max_slide; // largest pitch slide per tick (larger ones mean fine slides)
};

// True when the song fits; otherwise false with the first problem in *error, naming the
// pattern, row and channel of a bad cell.
bool check_song(const Song& song, const FormatLimits& limits, std::string* error);

// "pattern 2 row 17 channel 3", for the writers' own cell messages.
std::string cell_place(int pattern, int row, int channel);

// Sets *error (when error is not null) and returns an empty byte vector.
std::vector<std::uint8_t> refuse(std::string* error, const std::string& message);

// True when the sample loops: loop_end > loop_start.
inline bool loops(const Sample& s) {
    return s.loop_end > s.loop_start;
}

// A pattern break's row in the decimal-coded form of ProTracker and Scream Tracker 3.
inline std::uint8_t decimal_coded(int row) {
    return static_cast<std::uint8_t>((row / 10) << 4 | row % 10);
}

// An effect as a format writes it. ProTracker numbers its commands 0..F; Scream Tracker 3
// and Impulse Tracker name theirs by letter, A = 1 to Z = 26, and agree on the letters used
// here but for two: a pattern break's row is decimal-coded in ProTracker and Scream Tracker 3
// and plain in Impulse Tracker, and panning takes a nibble (E8x, S8x) in the older two but
// a whole byte (Xxx) in Impulse Tracker.
enum class Dialect { protracker, scream_tracker_3, impulse_tracker };
struct EffectCode {
    std::uint8_t command = 0; // ProTracker: 0..F; the others: 0 = none, 1 = A, ...
    std::uint8_t param = 0;
};
EffectCode effect_code(const Cell& c, Dialect dialect);

} // namespace assetgen
