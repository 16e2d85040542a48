// SPDX-License-Identifier: MIT
// write_sounds: renders the 18 effects of the sound table from their recipes in data/sounds/
// and writes them as WAV files through libsndfile.
#include "sounds.h"

#include "assetgen.h"
#include "common/png_io.h"
#include "media/asset_names.h"
#include "synth.h"

#include <sndfile.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace assetgen {

namespace {

// Renders each name in the sound table to a mono 16-bit WAV file and stops at the first failure.
// For one sound, load_sound_recipe finds and parses the recipe and picks the variant, make_sound
// renders and finishes the samples, and write_wav stores them. The first two report through an
// error string that write_sounds prints with the sound's name, while write_wav prints its own open
// and write errors.
bool read_text(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

} // namespace

bool load_sound_recipe(const std::string& src_dir, const std::string& sound_path, Recipe& recipe,
                       int& variant, std::string& error) {
    std::size_t slash = sound_path.rfind('/'), dot = sound_path.rfind('.');
    std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
    std::string stem = sound_path.substr(begin, dot == std::string::npos ? dot : dot - begin);
    // The parts are joined without a separator, so a src_dir that names a directory must end in a
    // slash.
    std::string path = src_dir + "sounds/" + stem + ".txt", text;
    variant = 0;
    if (!read_text(path, text)) {
        // A numbered sound may come from its family's recipe: splash3 from splash.txt.
        std::size_t digits = stem.find_last_not_of("0123456789") + 1;
        // digits is the index just past the last non-digit. A stem of digits alone makes the
        // search return npos, which wraps to 0 when 1 is added.
        if (digits == 0 || digits == stem.size()) {
            error = "cannot read the recipe " + path;
            return false;
        }
        int number = std::stoi(stem.substr(digits));
        std::string family = src_dir + "sounds/" + stem.substr(0, digits) + ".txt";
        if (!read_text(family, text)) {
            error = "cannot read the recipe " + path + " nor " + family;
            return false;
        }
        if (!parse_recipe(text, family, recipe, error)) return false;
        // The range is known only after parsing. File numbers start at 1 and variants at 0, so
        // splash3 needs at least 3 variants and renders variant 2.
        if (number < 1 || number > recipe.variants) {
            error = family + ": has " + std::to_string(recipe.variants) + " variants, " + stem +
                    " needs " + std::to_string(number);
            return false;
        }
        variant = number - 1;
        return true;
    }
    // A recipe under the sound's own name renders variant 0.
    return parse_recipe(text, path, recipe, error);
}

bool make_sound(const Recipe& recipe, int variant, std::vector<std::int16_t>& samples,
                std::string& error) {
    if (finish(recipe, render(recipe, variant), samples)) return true;
    error = "the recipe makes no sound (every layer is silent)";
    return false;
}

bool write_wav(const std::string& path, const std::vector<std::int16_t>& samples) {
    // sf_open creates the file but not its directories.
    if (!make_parent_dirs(path)) return false;
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        // No handle exists after a failed open, so the null argument asks for the library's last
        // open error.
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    sf_count_t written = sf_write_short(file, samples.data(), sf_count_t(samples.size()));
    bool ok = written == sf_count_t(samples.size());
    if (!ok) std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(file));
    // Closing completes the file and can fail too, so it counts towards the result. It also runs
    // after a short write, to release the handle.
    if (sf_close(file) != 0) ok = false;
    return ok;
}

bool write_sounds(const std::string& src_dir, const std::string& out_root) {
    for (const char* name : pyrrhex::sound_names) {
        Recipe recipe;
        int variant = 0;
        std::vector<std::int16_t> samples;
        std::string error;
        if (!load_sound_recipe(src_dir, name, recipe, variant, error) ||
            !make_sound(recipe, variant, samples, error)) {
            std::fprintf(stderr, "%s: %s\n", name, error.c_str());
            return false;
        }
        // Files written before a failure stay on disk.
        if (!write_wav(out_root + name, samples)) return false;
    }
    return true;
}

} // namespace assetgen
