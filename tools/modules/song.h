// SPDX-License-Identifier: MIT
// A tracker song in memory, independent of the file format: the music pieces build one,
// and the Impulse Tracker, Scream Tracker 3 and ProTracker writers turn it into a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Notes are numbered in semitones with C-0 = 0. Note 60 (C-5 in S3M/IT terms) plays a
// sample at its c5_speed rate, as ProTracker's C-2 (period 428) plays at 8363 Hz. The MOD
// writer therefore takes notes 48 to 83 only (ProTracker's C-1 to B-3, periods 856 to 113).
constexpr std::uint8_t no_note = 255;
constexpr std::uint8_t note_off = 254; // key off / note cut
constexpr std::uint8_t no_volume = 255;

// The effects every writer understands, each with its meaning in ProTracker terms.
enum class Effect : std::uint8_t {
    none,
    arpeggio,        // param: high nibble x, low nibble y semitones
    slide_up,        // param: period units per tick (fine slides are not used)
    slide_down,      // param: as above
    tone_portamento, // param: speed
    vibrato,         // param: high nibble speed, low nibble depth
    volume_slide,    // param: high nibble up, low nibble down (one of them zero)
    sample_offset,   // param: offset in 256-sample units
    position_jump,   // param: order index
    pattern_break,   // param: row in the next pattern (plain number, not BCD)
    set_speed,       // param: ticks per row, 1..31
    set_tempo,       // param: beats per minute, 32..255
    note_cut,        // param: tick at which the note is cut
    note_delay,      // param: ticks to delay the note
    retrigger,       // param: retrigger every param ticks
    panning,         // param: 0 (left) .. 255 (right); ProTracker writes it as E8x
};

struct Cell {
    std::uint8_t note = no_note;     // 0..119, no_note or note_off
    std::uint8_t instrument = 0;     // 1-based index into Song::samples, 0 = none
    std::uint8_t volume = no_volume; // 0..64 or no_volume
    Effect effect = Effect::none;
    std::uint8_t param = 0;
};

struct Sample {
    std::string name;              // up to 22 characters survive in a MOD
    std::vector<std::int16_t> pcm; // mono, signed 16-bit
    int c5_speed = 8363;           // playback rate in Hz at note 60
    int loop_start = 0;            // in samples; loop_end > loop_start means looping
    int loop_end = 0;
    int volume = 64;  // default volume 0..64
    int finetune = 0; // ProTracker finetune -8..7 (S3M/IT use c5_speed)
};

constexpr int rows_per_pattern = 64;

// The voices every module of the game gives the tracker player, whatever its format.
// libmikmod, the player under SDL_mixer, keeps one count of music voices for every module
// it has loaded: each load sets it to what that module asks for (a module without new-note
// actions asks for the channels its patterns use, a 4-channel ProTracker module for 4), and
// a module plays on the smaller of its own count and the count the last load left. A piece
// loaded before a smaller one then plays its higher channels on no voice at all: the title's
// 8-channel piece, loaded before the 4-channel MODs, opened with seconds of silence. So every
// file gives the player the same count: a MOD is written with this many channels, the ones
// its song leaves over silent, and an S3M or IT piece uses every one of them. (An IT in
// instrument mode, with new-note actions, would ask for 64 voices and still play on 8 after a
// MOD: the IT writer writes sample mode. libmikmod also reads an IT title's 26th byte as a
// limit of voices: the writer keeps it 0.)
constexpr int module_voices = 8;

struct Pattern {
    // rows_per_pattern * Song::channels cells, row-major:
    // cell(row, ch) = cells[row * channels + ch]
    std::vector<Cell> cells;
};

struct Song {
    std::string title;                // up to 20 characters survive in a MOD
    int channels = 4;                 // 4 for MOD; up to 16 for S3M and IT
    int initial_speed = 6;            // ticks per row
    int initial_tempo = 125;          // beats per minute
    int global_volume = 64;           // 0..64 (S3M, IT)
    int mixing_volume = 48;           // IT mix volume 0..128, S3M master volume 16..127
    std::vector<int> initial_panning; // per channel 0..64 (S3M/IT); empty = format default
    std::vector<Sample> samples;
    std::vector<Pattern> patterns;
    std::vector<int> order; // pattern numbers in play order

    Cell& cell(int pattern, int row, int ch) {
        return patterns[pattern].cells[static_cast<std::size_t>(row) * channels + ch];
    }
};

// Each returns the file's bytes, or an empty vector with a message in *error when the song
// does not fit the format (too many channels, a note out of range, and so on).
//
// What the formats hold, and how the writers bridge the differences:
// - ProTracker: 1..4 channels, written as a module of module_voices channels ("8CHN", the
//   rest silent), 31 samples of at most
//   131070 frames, 64 patterns, 128 orders, notes 48..83, speed 1..31. Samples become 8-bit;
//   c5_speed is not stored (finetune tunes the sample); loop points must be even (the format
//   counts in words); data past a loop's end is dropped. There is one effect column: a
//   volume becomes Cxx and note_off becomes C00, so neither may share a cell with an effect,
//   except that a note's volume equal to its sample's default volume needs no Cxx. The
//   initial speed and tempo, when not 6 and 125, are set by Fxx in free effect columns of
//   the first pattern's first row. initial_panning is not stored (the channels play left,
//   right, right, left). Only the patterns up to the highest the order list names are kept.
// - Scream Tracker 3: up to 16 channels, 99 samples (16-bit), 100 patterns, notes 12..107
//   (octaves 0..7; note 60 is its C-4), c5_speed up to 65535, slides up to 0xDF.
// - Impulse Tracker: up to 64 channels, 99 samples (16-bit, sample mode), 200 patterns,
//   notes 0..119, c5_speed up to 9999999, slides up to 0xDF. Written with "old effects" on,
//   so that vibrato has ProTracker's depth.
// - In all three: note_off cuts the note at once (give the channel's next note its
//   instrument, which restores the volume); a parameter of 0 on a slide, vibrato or
//   volume slide repeats the channel's last one in Scream Tracker 3 and Impulse Tracker
//   but does nothing in ProTracker, so write the value on every row.
std::vector<std::uint8_t> write_mod(const Song& song, std::string* error);
std::vector<std::uint8_t> write_s3m(const Song& song, std::string* error);
std::vector<std::uint8_t> write_it(const Song& song, std::string* error);

} // namespace assetgen
