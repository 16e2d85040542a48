// SPDX-License-Identifier: MIT
// One piece as the game's player plays it loaded alone (SDL_mixer over libmikmod, at full
// music volume, on SDL's unpaced disk driver): the reference the targets' title music is
// held against. Writes the mixer's own output, 16-bit stereo at 22050 Hz.
// Usage: music_alone MODULE SECONDS OUT.raw
#include "mixer_recorder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: music_alone MODULE SECONDS OUT.raw\n");
        return 2;
    }
    const mixer_record::Recording r = mixer_record::record_music({argv[1]}, 0, std::atof(argv[2]));
    if (!r.failure.empty() || r.rate != 22050) {
        std::fprintf(stderr, "music_alone: %s (rate %d)\n", r.failure.c_str(), r.rate);
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(r.frames.data()),
              static_cast<std::streamsize>(r.frames.size() * sizeof(r.frames[0])));
    return out ? 0 : 1;
}
