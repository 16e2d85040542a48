// SPDX-License-Identifier: MIT
// The instruments of the music: recipes read from data/music/instruments.txt and the
// synthesis that turns a recipe into a tracker sample (tones, plucked strings and drums).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "modules/song.h"

namespace assetgen {

// A sample plays at this rate at note 60 in every format (ProTracker's C-2 rate), so one
// recipe sounds the same in a MOD, an S3M and an IT.
constexpr int note60_rate = 8363;

struct InstrumentRecipe {
    std::string name;
    std::string kind; // tone, pluck, kick, snare, hat
    int line = 0;
    std::map<std::string, std::string> keys;
};

// "recipe NAME KIND key=value ..." statements, settings continuing on indented lines.
bool parse_recipes(const std::string& text, const std::string& file,
                   std::vector<InstrumentRecipe>* recipes, std::string* error);

// Tones and plucks are played by pitch; drums by name at a fixed note.
bool is_pitched(const InstrumentRecipe& recipe);

// The MIDI pitch a pitched recipe sounds at note 60 ("root", default C4), or the note at which
// a drum is played ("play", default 60), after any override of the piece.
bool recipe_note(const InstrumentRecipe& recipe, int* value, std::string* error);

// Renders the recipe into *sample: 16-bit, peak near full scale, looped samples with their
// loop starting on a rising zero crossing and holding whole periods.
bool synthesize(const InstrumentRecipe& recipe, Sample* sample, std::string* error);

} // namespace assetgen
