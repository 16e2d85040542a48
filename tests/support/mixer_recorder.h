// SPDX-License-Identifier: MIT
// A record of what the mixer hands its output, taken in the mixer's own format (signed
// 16-bit stereo at the rate it opened) from the first buffer that holds music or an effect
// on, and comparisons of two records in 100 ms blocks.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace mixer_record {

// Points SDL's audio at the disk driver writing to a drained pipe with no pacing, so that the
// mixer runs as fast as the machine goes and every buffer it mixes is the same whatever
// the machine's load; restore() puts the dummy driver back.
void use_unpaced_disk_audio();
void restore_dummy_audio();

// While alive, every buffer the mixer mixes from the first one in which music or an effect
// plays is appended to frames (interleaved left, right). That first buffer holds the
// sound's first sample: the mixer starts a piece or an effect at a buffer's start. Made
// before the mixer opens, it records from the first sound the opened mixer plays.
// Mix_SetPostMix is its own while it lives.
class Recorder {
  public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Waits until frames holds at least count frames or wall_ms have passed; true when
    // count frames are there.
    bool wait_for(std::size_t count, Uint32 wall_ms = 60000);
    // The first count frames recorded (fewer when fewer were), stereo interleaved.
    std::vector<std::int16_t> take(std::size_t count);
    std::size_t frames();

  private:
    static void post_mix(void* self, Uint8* stream, int len);
    std::vector<std::int16_t> samples_;
};

// Opens the mixer as the game does (22050 Hz, signed 16-bit, stereo, 256-sample buffers)
// on the unpaced disk driver, loads the modules in the order given, plays loaded[play]
// once and records seconds of it from its first sample. failure says what went wrong.
struct Recording {
    std::string failure;
    int rate = 0;
    std::vector<std::int16_t> frames; // stereo interleaved
};
// volume is the music's, 0..MIX_MAX_VOLUME, set before the piece starts.
Recording record_music(const std::vector<std::string>& load, std::size_t play, double seconds,
                       int volume = 128);

// Two records compared in blocks of 100 ms (of the shorter's length).
struct Comparison {
    int blocks = 0;
    int differing_samples = 0;   // samples not exactly equal
    double worst_block_diff = 0; // the largest RMS of the difference in a block, of full scale
    int silent_where_sound = 0;  // blocks digitally silent in the record whose reference sounds
    int first_silent_block = -1; // the first of those, or -1
};
Comparison compare(const std::vector<std::int16_t>& record,
                   const std::vector<std::int16_t>& reference, int rate);
std::string describe(const Comparison& c);

} // namespace mixer_record
