// SPDX-License-Identifier: MIT
// The parser of sound recipes: turns the text of data/sounds/*.txt into a Recipe and says
// exactly which line is wrong when it cannot.
#include "recipe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <sstream>

namespace assetgen {

namespace {

// Turns recipe text into a Recipe in one pass over the lines, then judges each finished layer in a
// second pass. parse_recipe strips the comment, splits the line into words and hands them to
// sound_statement until the first layer line, then to layer_statement for the newest layer. Both
// check the count of values before indexing them and convert numbers through shared range checks.
// A Where carries the file, line and error string down the calls. The first failure fills in the
// error and returns false up the chain, so the caller's Recipe changes only on success.
constexpr double nyquist = sample_rate / 2.0;
constexpr double longest = 10.0; // seconds; no effect of the game is longer

// Holds references, so the file name and error string must outlive it. The line is a copy, which
// is why parse_recipe builds a new one for each line.
struct Where {
    const std::string& file;
    int line;
    std::string& error;
};

// The result is false in every case, so a caller can set the message and leave in one return
// statement.
bool fail(const Where& at, const std::string& message) {
    at.error = at.file + ":" + std::to_string(at.line) + ": " + message;
    return false;
}

// Stream output keeps six significant digits and drops trailing zeros: 0.5 stays 0.5, where
// std::to_string would give 0.500000.
std::string format(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

bool to_number(const std::string& word, double& v) {
    char* end = nullptr;
    v = std::strtod(word.c_str(), &end);
    return !word.empty() && end == word.c_str() + word.size() && std::isfinite(v);
}

// One number in [lo, hi]; open_lo excludes lo itself.
bool number(const Where& at, const std::string& key, const std::string& word, double lo, double hi,
            bool open_lo, double& v) {
    if (!to_number(word, v)) return fail(at, key + ": '" + word + "' is not a number");
    // With open_lo a value equal to lo fails as well, and the message shows that bound as (
    // instead of [.
    if (v < lo || v > hi || (open_lo && v == lo))
        return fail(at, key + ": " + word + " is out of range " + (open_lo ? "(" : "[") +
                            format(lo) + ", " + format(hi) + "]");
    return true;
}

// words[0] is the key and is not counted, so words must not be empty. Both bounds are inclusive.
// Callers run this before they index any value.
bool count(const Where& at, const std::vector<std::string>& words, std::size_t lo, std::size_t hi) {
    std::size_t n = words.size() - 1;
    if (n >= lo && n <= hi) return true;
    std::string want =
        lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi);
    return fail(at, words[0] + " takes " + want + (hi == 1 ? " value" : " values") + ", not " +
                        std::to_string(n));
}

// All values after the key, each in [lo, hi].
bool number_list(const Where& at, const std::vector<std::string>& words, double lo, double hi,
                 std::vector<double>& out) {
    // A key with no value is an error here, not an empty list.
    if (!count(at, words, 1, 64)) return false;
    out.clear();
    for (std::size_t i = 1; i < words.size(); ++i) {
        double v = 0;
        if (!number(at, words[0], words[i], lo, hi, false, v)) return false;
        out.push_back(v);
    }
    return true;
}

// "A:B" pairs after the key.
bool pair_list(const Where& at, const std::vector<std::string>& words,
               std::vector<std::pair<std::string, std::string>>& out) {
    if (!count(at, words, 1, 64)) return false;
    out.clear();
    for (std::size_t i = 1; i < words.size(); ++i) {
        std::size_t colon = words[i].find(':');
        if (colon == std::string::npos)
            return fail(at, words[0] + ": '" + words[i] + "' is not of the form A:B");
        // Only the first colon splits. An empty half passes here and is refused by the callers, as
        // a note name or as a number.
        out.emplace_back(words[i].substr(0, colon), words[i].substr(colon + 1));
    }
    return true;
}

// The range is checked first, so on success the caller can cast v to any integer type that holds
// lo to hi.
bool whole_number(const Where& at, const std::string& key, const std::string& word, double lo,
                  double hi, double& v) {
    if (!number(at, key, word, lo, hi, false, v)) return false;
    if (v != std::floor(v)) return fail(at, key + ": " + word + " is not a whole number");
    return true;
}

bool one_of(const std::string& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// Asked only once a layer has begun, to tell a misplaced statement from an unknown one. Keep the
// list in step with sound_statement: a key left out would be reported as an unknown layer
// statement.
bool is_sound_key(const std::string& key) {
    return one_of(key, {"length", "loudness", "fade", "drive", "echo", "reverb", "variants"});
}

// The counterpart for lines before the first layer; keep it in step with layer_statement.
bool is_layer_key(const std::string& key) {
    return one_of(key, {"at", "dur", "pitch", "notes", "gain", "adsr", "decay", "duty", "partials",
                        "vibrato", "tremolo", "density", "filter", "hits", "accents", "seed"});
}

// The && chains stop at the first failure, so w[1] and later words are read only after count has
// passed. Values land in r one by one, so a failed line can leave it half changed; parse_recipe
// then discards it.
bool sound_statement(const Where& at, const std::vector<std::string>& w, Recipe& r) {
    const std::string& key = w[0];
    if (key == "length")
        return count(at, w, 1, 1) && number(at, key, w[1], 0, longest, true, r.length);
    if (key == "loudness")
        return count(at, w, 1, 1) && number(at, key, w[1], -60, -1, false, r.loudness_db);
    if (key == "fade")
        return count(at, w, 2, 2) && number(at, key, w[1], 0, 1, false, r.fade_in) &&
               number(at, key, w[2], 0, 1, false, r.fade_out);
    if (key == "drive") return count(at, w, 1, 1) && number(at, key, w[1], 0, 20, false, r.drive);
    if (key == "echo")
        return count(at, w, 3, 3) && number(at, key, w[1], 0, 1, true, r.echo_delay) &&
               number(at, key, w[2], 0, 0.95, false, r.echo_feedback) &&
               number(at, key, w[3], 0, 1, false, r.echo_mix);
    if (key == "reverb")
        return count(at, w, 2, 2) && number(at, key, w[1], 0, 1, false, r.reverb_size) &&
               number(at, key, w[2], 0, 1, false, r.reverb_mix);
    if (key == "variants") {
        // Numbers are parsed as doubles. Whole and within 1 to 32, n converts to int exactly.
        double n = 0;
        if (!count(at, w, 2, 2) || !whole_number(at, key, w[1], 1, 32, n) ||
            !number(at, key, w[2], -24, 24, false, r.variant_semitones))
            return false;
        r.variants = static_cast<int>(n);
        return true;
    }
    return fail(at, "unknown statement '" + key + "'");
}

bool parse_wave(const Where& at, const std::vector<std::string>& w, Wave& wave) {
    // A new wave needs an entry here and its name in the message below, which is written by hand.
    static const std::pair<const char*, Wave> waves[] = {
        {"sine", Wave::sine},         {"square", Wave::square}, {"saw", Wave::saw},
        {"triangle", Wave::triangle}, {"noise", Wave::noise},   {"crackle", Wave::crackle}};
    if (!count(at, w, 1, 1)) return false;
    for (const auto& [name, value] : waves)
        if (w[1] == name) {
            wave = value;
            return true;
        }
    return fail(at, "unknown wave '" + w[1] + "' (sine, square, saw, triangle, noise, crackle)");
}

bool parse_filter(const Where& at, const std::vector<std::string>& w, Filter& f) {
    if (!count(at, w, 3, 4)) return false;
    if (w[1] == "lowpass")
        f.kind = FilterKind::lowpass;
    else if (w[1] == "highpass")
        f.kind = FilterKind::highpass;
    else if (w[1] == "bandpass")
        f.kind = FilterKind::bandpass;
    else
        return fail(at, "unknown filter '" + w[1] + "' (lowpass, highpass, bandpass)");
    // The key counts as a word, so five words mean a sweep: filter lowpass 800 200 0.7 goes from
    // 800 to 200 Hz with q 0.7. With four words to_hz copies from_hz and the cutoff stands still.
    // q is the last word either way.
    bool sweep = w.size() == 5;
    if (!number(at, "filter", w[2], 0, nyquist, true, f.from_hz)) return false;
    f.to_hz = f.from_hz;
    if (sweep && !number(at, "filter", w[3], 0, nyquist, true, f.to_hz)) return false;
    return number(at, "filter", w.back(), 0, 50, true, f.q);
}

// C5:0.2 -:0.1 gives a note of about 523.25 Hz for 0.2 s, then a rest of 0.1 s.
bool parse_notes(const Where& at, const std::vector<std::string>& w, std::vector<Note>& notes) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!pair_list(at, w, pairs)) return false;
    notes.clear();
    for (const auto& [name, length] : pairs) {
        Note n;
        // The dash is tested first because note_hz returns 0 for a bad name, the same value that
        // marks a rest.
        if (name != "-" && (n.hz = note_hz(name)) <= 0)
            return fail(at, "notes: '" + name + "' is not a note name");
        if (!number(at, "notes", length, 0, longest, true, n.seconds)) return false;
        notes.push_back(n);
    }
    return true;
}

bool parse_partials(const Where& at, const std::vector<std::string>& w,
                    std::vector<Partial>& partials) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!pair_list(at, w, pairs)) return false;
    partials.clear();
    for (const auto& [ratio, gain] : pairs) {
        Partial p;
        if (!number(at, "partials", ratio, 0, 64, true, p.ratio) ||
            !number(at, "partials", gain, 0, 10, false, p.gain))
            return false;
        partials.push_back(p);
    }
    return true;
}

// Changes the newest layer in place. Statements may come in any order and a repeated one replaces
// the earlier values, except that filter adds another filter. Rules that span several statements
// wait for check_layer.
bool layer_statement(const Where& at, const std::vector<std::string>& w, Layer& l) {
    const std::string& key = w[0];
    if (key == "at") return count(at, w, 1, 1) && number(at, key, w[1], 0, longest, false, l.at);
    if (key == "dur") return count(at, w, 1, 1) && number(at, key, w[1], 0, longest, true, l.dur);
    if (key == "pitch") {
        if (!count(at, w, 1, 3) || !number(at, key, w[1], 0, nyquist, true, l.pitch_from))
            return false;
        // With one value the pitch holds still. With two, sweep_seconds keeps its default of 0,
        // which stands for the layer's dur.
        l.pitch_to = l.pitch_from;
        // pitch_from starts at 440, so its value alone cannot show that a pitch was given.
        l.has_pitch = true;
        if (w.size() > 2 && !number(at, key, w[2], 0, nyquist, true, l.pitch_to)) return false;
        return w.size() < 4 || number(at, key, w[3], 0, longest, true, l.sweep_seconds);
    }
    if (key == "notes") return parse_notes(at, w, l.notes);
    if (key == "gain") return count(at, w, 1, 1) && number(at, key, w[1], 0, 10, false, l.gain);
    if (key == "adsr")
        return count(at, w, 4, 4) && number(at, key, w[1], 0, longest, false, l.attack) &&
               number(at, key, w[2], 0, longest, false, l.decay) &&
               number(at, key, w[3], 0, 1, false, l.sustain) &&
               number(at, key, w[4], 0, longest, false, l.release);
    // Sets decay_tau, which is separate from the decay time that adsr stores in l.decay.
    if (key == "decay")
        return count(at, w, 1, 1) && number(at, key, w[1], 0, longest, true, l.decay_tau);
    if (key == "duty") return count(at, w, 1, 1) && number(at, key, w[1], 0, 1, true, l.duty);
    if (key == "partials") return parse_partials(at, w, l.partials);
    if (key == "vibrato")
        return count(at, w, 2, 2) && number(at, key, w[1], 0, 50, false, l.vibrato_rate) &&
               number(at, key, w[2], 0, 12, false, l.vibrato_semitones);
    if (key == "tremolo")
        return count(at, w, 2, 2) && number(at, key, w[1], 0, 100, false, l.tremolo_rate) &&
               number(at, key, w[2], 0, 1, false, l.tremolo_depth);
    if (key == "density")
        return count(at, w, 1, 1) && number(at, key, w[1], 0, 20000, true, l.density);
    if (key == "filter") {
        Filter f;
        if (!parse_filter(at, w, f)) return false;
        l.filters.push_back(f);
        return true;
    }
    if (key == "hits") return number_list(at, w, 0, longest, l.hits);
    if (key == "accents") return number_list(at, w, 0, 10, l.accents);
    if (key == "seed") {
        double s = 0;
        // The upper bound is 2^32 - 1, the largest std::uint32_t, so the cast loses nothing. 0 is
        // refused because it marks a seed to be derived.
        if (!count(at, w, 1, 1) || !whole_number(at, key, w[1], 1, 4294967295.0, s)) return false;
        l.seed = static_cast<std::uint32_t>(s);
        return true;
    }
    return fail(at, "unknown layer statement '" + key + "'");
}

// What can only be judged once a layer is complete: that it sounds, fits in the sound, and
// stays below the Nyquist frequency in the highest variant.
bool check_layer(const Where& at, const Recipe& r, const Layer& l) {
    if (!l.notes.empty() && (l.has_pitch || l.dur > 0))
        return fail(at, "a layer takes either notes or pitch and dur, not both");
    double span = layer_span(l);
    if (span <= 0) return fail(at, "layer has no dur and no notes");
    // Accents without any hits fail here too, since the counts then differ.
    if (!l.accents.empty() && l.accents.size() != l.hits.size())
        return fail(at, "layer has " + std::to_string(l.hits.size()) + " hits but " +
                            std::to_string(l.accents.size()) + " accents");
    // Hits may be written in any order, so the latest is searched for, not taken from the end of
    // the list.
    double last_hit = l.hits.empty() ? 0 : *std::max_element(l.hits.begin(), l.hits.end());
    double end = l.at + last_hit + span;
    // The small tolerance absorbs rounding in the sum. With at 0.1, hits 0 and 0.5 and dur 0.3 the
    // layer ends at 0.9 s, which must fit a length of 0.9.
    if (end > r.length + 1e-9)
        return fail(at, "layer ends at " + format(end) + " s, after the sound's length " +
                            format(r.length) + " s");
    // Each variant lies one step above the last, so 4 variants of 2 semitones reach 2^(6/12),
    // about 1.414. A pitch of 8000 Hz would then reach 11313.7 Hz and be refused, as the limit is
    // 11025. With a negative step the first variant is the highest, so the factor stays 1.
    double top = std::pow(2.0, (r.variants - 1) * std::max(0.0, r.variant_semitones) / 12.0);
    double highest = std::max(l.pitch_from, l.pitch_to);
    for (const Note& n : l.notes)
        highest = std::max(highest, n.hz);
    if ((l.has_pitch || !l.notes.empty()) && highest * top >= nyquist)
        return fail(at, "pitch " + format(highest * top) +
                            " Hz of the highest variant is not "
                            "below " +
                            format(nyquist) + " Hz");
    return true;
}

// A comment starts at a '#' that begins a word, so that sharps (F#5) stay notes.
std::size_t comment_start(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return i;
    // npos makes substr in parse_recipe keep the whole line.
    return std::string::npos;
}

} // namespace

// Returns 0 for a bad name, which no real note can give. A4 is 12 * 5 + 9 = 69, exactly 440 Hz,
// and each semitone multiplies by 2^(1/12).
double note_hz(const std::string& name) {
    static const int semitone_of[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int semitone = semitone_of[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#')
        ++semitone, ++i;
    else if (name[i] == 'b')
        --semitone, ++i;
    // The size test comes first, so a name like C# that ends before its octave is refused without
    // reading past it.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return 0;
    int midi = 12 * (name[i] - '0' + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Notes take precedence over dur, and rests count towards the sum.
double layer_span(const Layer& layer) {
    if (layer.notes.empty()) return layer.dur;
    double span = 0;
    for (const Note& n : layer.notes)
        span += n.seconds;
    return span;
}

bool parse_recipe(const std::string& text, const std::string& where, Recipe& out,
                  std::string& error) {
    Recipe r;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::vector<int> layer_lines;
    while (std::getline(lines, line)) {
        ++number;
        Where at{where, number, error};
        std::istringstream words_of(line.substr(0, comment_start(line)));
        std::vector<std::string> words;
        for (std::string word; words_of >> word;)
            words.push_back(word);
        if (words.empty()) continue;
        if (words[0] == "layer") {
            Layer l;
            // The wave must parse before the layer is stored. From then on r.layers is not empty,
            // which switches the branches below to layer statements.
            if (!parse_wave(at, words, l.wave)) return false;
            l.line = number;
            r.layers.push_back(l);
        } else if (r.layers.empty()) {
            if (is_layer_key(words[0]))
                return fail(at, "'" + words[0] + "' belongs to a layer: put a layer line first");
            if (!sound_statement(at, words, r)) return false;
        } else if (is_sound_key(words[0])) {
            return fail(at, "'" + words[0] +
                                "' is about the whole sound: put it before the "
                                "first layer");
        } else if (!layer_statement(at, words, r.layers.back())) {
            return false;
        }
    }
    Where end{where, number, error};
    // The length statement accepts only values above 0, so 0 means it was absent.
    if (r.length <= 0) return fail(end, "the recipe has no length");
    if (r.layers.empty()) return fail(end, "the recipe has no layer");
    // The default fades count as well: 0.001 + 0.005 s, so a sound of 0.004 s needs a fade
    // statement of its own.
    if (r.fade_in + r.fade_out > r.length) return fail(end, "the fades are longer than the sound");
    // Runs after the loop because a layer is complete only when the next one starts or the text
    // ends. The stored line points the message at the layer's first line.
    for (const Layer& l : r.layers)
        if (!check_layer(Where{where, l.line, error}, r, l)) return false;
    out = r;
    return true;
}

} // namespace assetgen
