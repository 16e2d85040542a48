// SPDX-License-Identifier: MIT
// Parsing a piece of music from text into a Song; see data/music/README.txt for the format.
#include "music/score.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <set>

#include "music/text.h"

namespace assetgen {

namespace {

// Parses a piece of music from text into a Song, and measures how long a Song plays. parse_piece
// hands each statement to a Parser method by its first word: instruments are synthesized into
// samples, phrases become steps pointing at those instruments, patterns stamp phrases into a grid
// of cells, and the order lists patterns by number. Names are looked up among those already read,
// so a thing must be declared before it is used, and the format before instruments, phrases and
// patterns. Parser::fail fills the message and returns false, which unwinds the parse at the first
// error. song_seconds needs only the Song.
struct Instrument {
    std::string name;
    int number = 0; // 1-based sample number
    bool pitched = true;
    int note = 60; // pitched: sounding MIDI pitch at note 60; drum: the note it plays at
};

// One row of a phrase: a cell, and for a pitched note its sounding pitch (transposable).
struct Step {
    Cell cell;
    // Stays -1 for rests, note-offs, drums and held rows; place() transposes a step only when this
    // is 0 or more.
    int pitch = -1;
    // Borrowed from Parser::instruments; null for rests, note-offs and held rows.
    const Instrument* instrument = nullptr;
    bool phrase_volume = false; // the volume is the phrase's, so the accent may shape it
    int line = 0;
};

struct Phrase {
    std::vector<Step> steps;
    int accent = 0; // taken off notes between the beats: all of it on the 16ths, half on the 8ths
};

// The state of one parse_piece call. The recipes, the piece and the error string belong to the
// caller and must outlive the parser.
struct Parser {
    std::string file;
    const std::vector<InstrumentRecipe>* recipes;
    Piece* piece;
    std::string* error;
    std::deque<Instrument> instruments; // a deque: phrases keep pointers into it
    std::map<std::string, Phrase> phrases;
    std::map<std::string, int> pattern_numbers;
    bool have_format = false;

    bool fail(int line, const std::string& what) {
        *error = where(file, line, what);
        return false;
    }
    // Returns null for an unknown name. Names are unique because declare_instrument refuses a
    // second one, so the first hit is the only one.
    const Instrument* instrument(const std::string& name) const {
        for (const Instrument& in : instruments)
            if (in.name == name) return &in;
        return nullptr;
    }

    bool header(const Statement& st);
    bool declare_instrument(const Statement& st);
    bool phrase(const Statement& st);
    bool step(const std::string& token, int line, const Instrument* fallback, int volume,
              int step_rows, std::vector<Step>* steps);
    bool pattern(const Statement& st);
    bool place(const std::string& item, int line, int ch, int* row, int length, Pattern* p);
    bool order(const Statement& st);
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "/XYY" in ProTracker's letters (D takes a decimal row, E takes a sub-command and a digit).
bool parse_effect(const std::string& code, Cell* cell) {
    // A failing call may already have changed *cell. That does no harm in step(), which drops the
    // whole token on failure.
    if (code.size() != 3) return false;
    const int x = hex_digit(code[1]), y = hex_digit(code[2]);
    if (x < 0 || y < 0) return false;
    const int param = x * 16 + y;
    cell->param = static_cast<std::uint8_t>(param);
    switch (std::toupper(static_cast<unsigned char>(code[0]))) {
    case '0':
        cell->effect = Effect::arpeggio;
        // In ProTracker 000 means no effect at all, so it is refused here and not stored as an
        // arpeggio.
        return param != 0;
    case '1':
        cell->effect = Effect::slide_up;
        return true;
    case '2':
        cell->effect = Effect::slide_down;
        return true;
    case '3':
        cell->effect = Effect::tone_portamento;
        return true;
    case '4':
        cell->effect = Effect::vibrato;
        return true;
    case '8':
        cell->effect = Effect::panning;
        return true;
    case '9':
        cell->effect = Effect::sample_offset;
        return true;
    case 'A':
        cell->effect = Effect::volume_slide;
        // One digit slides up and the other down, so at least one must be zero: A04 passes, A24
        // does not.
        return x == 0 || y == 0;
    case 'B':
        cell->effect = Effect::position_jump;
        return true;
    case 'D':
        cell->effect = Effect::pattern_break;
        // The digits are read as decimal, replacing the hex value stored above: D32 gives row 32,
        // not 50. The largest result, 15 * 10 + 15 = 165, still fits the byte, so the test below
        // sees the true value.
        cell->param = static_cast<std::uint8_t>(x * 10 + y);
        return x < 10 && y < 10 && cell->param < rows_per_pattern;
    case 'F':
        // One letter covers two settings, split at 32: F06 sets speed 6, F7D sets tempo 7 * 16 +
        // 13 = 125. F00 is refused.
        cell->effect = param < 32 ? Effect::set_speed : Effect::set_tempo;
        return param > 0;
    case 'E':
        // The first digit picks the sub-command, so only the second is kept as the parameter: EC3
        // becomes a note cut with 3.
        cell->param = static_cast<std::uint8_t>(y);
        if (x == 0xC)
            cell->effect = Effect::note_cut;
        else if (x == 0xD)
            cell->effect = Effect::note_delay;
        else if (x == 0x9)
            cell->effect = Effect::retrigger;
        else
            return false;
        return true;
    default:
        return false;
    }
}

bool Parser::header(const Statement& st) {
    const std::string& key = st.head[0];
    Song& song = piece->song;
    // The title is handled before the check for a value, so a bare "title" gives an empty one.
    if (key == "title") {
        std::string t;
        for (std::size_t i = 1; i < st.head.size(); ++i)
            t += (i > 1 ? " " : "") + st.head[i];
        song.title = t;
        return true;
    }
    if (st.head.size() < 2) return fail(st.line, key + " needs a value");
    if (key == "format") {
        const std::string& f = st.head[1];
        if (f == "mod")
            piece->format = ModuleFormat::mod;
        else if (f == "s3m")
            piece->format = ModuleFormat::s3m;
        else if (f == "it")
            piece->format = ModuleFormat::it;
        else
            return fail(st.line, "unknown format " + f + " (mod, s3m or it)");
        have_format = true;
        return true;
    }
    if (key == "panning") {
        // Cleared first so that a second panning statement replaces the earlier one and does not
        // add to it.
        song.initial_panning.clear();
        for (std::size_t i = 1; i < st.head.size(); ++i) {
            int v = 0;
            if (!parse_int(st.head[i], &v) || v < 0 || v > 64)
                return fail(st.line, "panning " + st.head[i] + " is not 0..64");
            song.initial_panning.push_back(v);
        }
        // This uses the channel count known so far. A later channels statement can still change
        // it, which is why parse_piece compares the two again at the end.
        if (static_cast<int>(song.initial_panning.size()) != song.channels)
            return fail(st.line, "panning needs one value per channel");
        return true;
    }
    struct Number {
        const char* name;
        int* target;
        int lo, hi;
    };
    // Settings that differ only in target and range share the loop below; both bounds are allowed
    // values. A key found nowhere in the table ends as an unknown statement.
    const Number numbers[] = {{"channels", &song.channels, 1, 16},
                              {"speed", &song.initial_speed, 1, 31},
                              {"tempo", &song.initial_tempo, 32, 255},
                              {"global", &song.global_volume, 0, 64},
                              {"mix", &song.mixing_volume, 0, 128}};
    for (const Number& n : numbers) {
        if (key != n.name) continue;
        int v = 0;
        if (!parse_int(st.head[1], &v) || v < n.lo || v > n.hi)
            return fail(st.line, key + " " + st.head[1] + " is not in " + std::to_string(n.lo) +
                                     ".." + std::to_string(n.hi));
        // Stored patterns index their cells as row * channels + channel, so a new count would make
        // the existing cells land in the wrong rows and channels.
        if (key == "channels" && !song.patterns.empty())
            return fail(st.line, "channels must come before the patterns");
        *n.target = v;
        return true;
    }
    return fail(st.line, "unknown statement " + key);
}

bool Parser::declare_instrument(const Statement& st) {
    if (st.head.size() < 3)
        return fail(st.line, "expected \"instrument NAME RECIPE [root=..] [play=..] [vol=..]\"");
    const std::string& name = st.head[1];
    int dummy = 0;
    // step() tries "r", "^" and pitches before instrument names, so a drum with such a name could
    // never be played by it.
    if (instrument(name) || name == "r" || name == "^" || parse_pitch(name, &dummy))
        return fail(st.line, "instrument name " + name + " is taken");
    const InstrumentRecipe* base = nullptr;
    for (const InstrumentRecipe& r : *recipes)
        if (r.name == st.head[2]) base = &r;
    if (!base) return fail(st.line, "unknown recipe " + st.head[2]);
    // Works on a copy, so the settings given here do not leak into other instruments made from the
    // same recipe.
    InstrumentRecipe recipe = *base;
    std::vector<std::string> words(st.head.begin() + 3, st.head.end());
    // Settings on the statement's own line come first, then those from its indented lines.
    words.insert(words.end(), st.body.begin(), st.body.end());
    std::string bad;
    if (!read_settings(words, &recipe.keys, &bad))
        return fail(st.line, "expected key=value, got " + bad);
    Instrument in;
    in.name = name;
    in.pitched = is_pitched(recipe);
    std::string message;
    if (!recipe_note(recipe, &in.note, &message)) return fail(st.line, message);
    Sample sample;
    if (!synthesize(recipe, &sample, &message)) return fail(st.line, message);
    const PieceLimits lim = limits_of(piece->format);
    if (sample.pcm.size() > lim.max_sample_length)
        return fail(st.line, "sample " + name + " is too long for the format");
    // Tested before the push: a MOD takes its 31st sample and refuses a 32nd.
    if (static_cast<int>(piece->song.samples.size()) >= lim.max_samples)
        return fail(st.line, "too many instruments for the format");
    piece->song.samples.push_back(sample);
    // Read after the push, so the first sample gets number 1 and 0 remains for cells without an
    // instrument.
    in.number = static_cast<int>(piece->song.samples.size());
    instruments.push_back(in);
    return true;
}

// Reads one token: a base (pitch, drum name, rest or "^") and then marked parts, each running up
// to the next mark. With a drum named kick, "kick*4:48" gives one step with the drum at volume 48
// and three held rows after it.
bool Parser::step(const std::string& token, int line, const Instrument* fallback, int volume,
                  int step_rows, std::vector<Step>* steps) {
    static const char* const marks = "*@:/~&";
    const std::size_t cut = token.find_first_of(marks);
    const std::string base = token.substr(0, cut);
    Step s;
    s.line = line;
    Cell held; // the effect of the rows that hold the note ("~" vibrato, "&" all rows)
    int rows = step_rows;
    const Instrument* inst = fallback;
    // -1 means that the token gave no volume; 0 is a real volume, so it cannot serve as the
    // marker.
    int vol = -1;
    std::size_t i = cut;
    while (i != std::string::npos && i < token.size()) {
        const char mark = token[i];
        const std::size_t next = token.find_first_of(marks, i + 1);
        // After the last mark next is npos, and substr takes npos as a length to mean the rest of
        // the string.
        const std::string arg =
            token.substr(i + 1, next == std::string::npos ? next : next - i - 1);
        if (mark == '*') {
            if (!parse_int(arg, &rows) || rows < 1 || rows > rows_per_pattern)
                return fail(line, "bad length in " + token);
        } else if (mark == '@') {
            inst = instrument(arg);
            if (!inst) return fail(line, "unknown instrument " + arg + " in " + token);
        } else if (mark == ':') {
            if (!parse_int(arg, &vol) || vol < 0 || vol > 64)
                return fail(line, "bad volume in " + token + " (0..64)");
        } else if (mark == '~') {
            // The 4 in front makes this a vibrato code: "~36" is read as 436, parameter 3 * 16 + 6
            // = 54. It goes into held alone, so it starts on the second row of the note, whereas
            // "&" below also fills the first.
            if (!parse_effect("4" + arg, &held) || arg.size() != 2)
                return fail(line, "bad vibrato in " + token);
        } else if (mark == '&') {
            if (!parse_effect(arg, &held)) return fail(line, "bad effect in " + token);
            s.cell.effect = held.effect;
            s.cell.param = held.param;
        } else if (!parse_effect(arg, &s.cell)) {
            return fail(line, "bad effect in " + token);
        }
        i = next;
    }
    int pitch = 0;
    if (base == "." || base == "r") {
        if (inst != fallback) return fail(line, "a rest takes no instrument: " + token);
    } else if (base == "^") {
        s.cell.note = note_off;
    } else if (parse_pitch(base, &pitch)) {
        if (!inst || !inst->pitched)
            return fail(line, "note " + base + " needs a pitched instrument");
        // The cell's note is left unset, because place() can compute it only once it knows the
        // transposition.
        s.pitch = pitch;
        s.instrument = inst;
    } else if (const Instrument* drum = instrument(base)) {
        if (drum->pitched) return fail(line, base + " is played by pitch, not by name");
        s.instrument = drum;
        // A drum's note is final here. Its pitch stays -1, so placing the phrase with "+5" does
        // not move it.
        s.cell.note = static_cast<std::uint8_t>(drum->note);
    } else {
        return fail(line, "bad note or unknown instrument " + base);
    }
    if (s.instrument) {
        s.cell.instrument = static_cast<std::uint8_t>(s.instrument->number);
        // A volume written on the token wins over the phrase's. Only a volume taken from the
        // phrase is flagged, so the accent leaves explicit ones as written.
        if (vol < 0) {
            vol = volume;
            s.phrase_volume = volume >= 0;
        }
    }
    if (vol >= 0) s.cell.volume = static_cast<std::uint8_t>(vol);
    steps->push_back(s);
    // The step above took the first row, so a length of 4 adds three rows without a note. Rests
    // are lengthened the same way.
    for (int k = 1; k < rows; ++k) {
        Step empty;
        empty.line = line;
        empty.cell.effect = held.effect;
        empty.cell.param = held.param;
        steps->push_back(empty);
    }
    return true;
}

bool Parser::phrase(const Statement& st) {
    if (st.head.size() < 2)
        return fail(st.line, "expected \"phrase NAME [INSTRUMENT] [vol=N] [step=N]\"");
    const std::string& name = st.head[1];
    if (phrases.count(name)) return fail(st.line, "phrase " + name + " defined twice");
    const Instrument* inst = nullptr;
    int volume = -1, step_rows = 1, accent = 0;
    // Settings and the instrument name may come in either order; a word with none of the three
    // prefixes is taken as an instrument.
    for (std::size_t i = 2; i < st.head.size(); ++i) {
        const std::string& w = st.head[i];
        if (w.rfind("vol=", 0) == 0) {
            if (!parse_int(w.substr(4), &volume) || volume < 0 || volume > 64)
                return fail(st.line, "bad volume " + w);
        } else if (w.rfind("accent=", 0) == 0) {
            if (!parse_int(w.substr(7), &accent) || accent < 0 || accent > 32)
                return fail(st.line, "bad accent " + w);
        } else if (w.rfind("step=", 0) == 0) {
            if (!parse_int(w.substr(5), &step_rows) || step_rows < 1 || step_rows > 64)
                return fail(st.line, "bad step " + w);
        } else if (!(inst = instrument(w))) {
            return fail(st.line, "unknown instrument " + w);
        }
    }
    Phrase p;
    p.accent = accent;
    for (std::size_t i = 0; i < st.body.size(); ++i)
        if (!step(st.body[i], st.body_lines[i], inst, volume, step_rows, &p.steps)) return false;
    // Rows are counted after lengths are expanded: 16 tokens at step=4 fill 64 rows, and a 17th
    // fails.
    if (p.steps.empty() || p.steps.size() > static_cast<std::size_t>(rows_per_pattern))
        return fail(st.line, "phrase " + name + " must hold 1 to 64 rows");
    phrases[name] = p;
    return true;
}

// Places "NAME", "NAME+5", "NAME-12*2" or "r*16" at *row of channel ch.
bool Parser::place(const std::string& item, int line, int ch, int* row, int length, Pattern* p) {
    // The repeat is cut off first, then the transposition: "NAME-12*2" gives repeat 2, then -12,
    // then NAME.
    std::string name = item;
    int repeat = 1, transpose = 0;
    const std::size_t star = name.find('*');
    if (star != std::string::npos) {
        if (!parse_int(name.substr(star + 1), &repeat) || repeat < 1 || repeat > 64)
            return fail(line, "bad repeat in " + item);
        name = name.substr(0, star);
    }
    const std::size_t sign = name.find_first_of("+-");
    if (sign != std::string::npos) {
        // A plus is skipped but a minus is left for parse_int, so "+5" is read as 5 and "-12" as
        // -12.
        if (!parse_int(name.substr(sign + (name[sign] == '+')), &transpose) || transpose < -48 ||
            transpose > 48)
            return fail(line, "bad transposition in " + item);
        name = name.substr(0, sign);
    }
    const int channels = piece->song.channels;
    // A rest only moves the row on, leaving those cells as they were. It may end exactly at
    // length, hence the > test; the loop below uses >= because it is about to write a cell.
    if (name == "r") {
        *row += repeat;
        if (*row > length)
            return fail(line, "channel " + std::to_string(ch + 1) + " runs past row " +
                                  std::to_string(length));
        return true;
    }
    const auto it = phrases.find(name);
    if (it == phrases.end()) return fail(line, "unknown phrase " + name);
    const PieceLimits lim = limits_of(piece->format);
    for (int k = 0; k < repeat; ++k) {
        for (const Step& s : it->second.steps) {
            if (*row >= length)
                return fail(line, "channel " + std::to_string(ch + 1) + " runs past row " +
                                      std::to_string(length));
            Cell cell = s.cell;
            const int accent = it->second.accent;
            // Beats are counted on the pattern's rows, not the phrase's, so the same phrase is
            // accented differently when it starts off the beat. Volume 40 with accent 8 gives 40
            // on row 0, 32 on rows 1 and 3, and 36 on row 2; max stops it at 0.
            if (s.phrase_volume && accent > 0 && *row % 4 != 0)
                cell.volume = static_cast<std::uint8_t>(
                    std::max(0, cell.volume - (*row % 2 ? accent : accent / 2)));
            if (s.pitch >= 0) {
                // Note 60 sounds at the instrument's own pitch, so the note is the distance from
                // that pitch, added to 60. Pitch 64 moved by +5 on an instrument rooted at 48
                // gives 64 + 5 - 48 + 60 = 81.
                const int note = s.pitch + transpose - s.instrument->note + 60;
                if (note < lim.lowest_note || note > lim.highest_note)
                    return fail(s.line, "phrase " + name + " (placed on line " +
                                            std::to_string(line) + "): note out of the format's " +
                                            "range for " + s.instrument->name);
                cell.note = static_cast<std::uint8_t>(note);
            }
            if (piece->format == ModuleFormat::mod && cell.effect != Effect::none &&
                (cell.volume != no_volume || cell.note == note_off)) {
                // ProTracker sets a volume with its one effect column; a note's own default
                // volume needs no column.
                const Sample& smp = piece->song.samples[cell.instrument ? cell.instrument - 1 : 0];
                // With a sample volume of 64, a note at 64 may carry an effect and a note at 40
                // may not. The volume compared is the one after the accent, so a phrase can fit on
                // the beat and fail off it.
                if (cell.note == note_off || !cell.instrument || cell.volume != smp.volume)
                    return fail(s.line, "phrase " + name + ": a MOD cell holds a volume or an " +
                                            "effect, not both");
                cell.volume = no_volume;
            }
            // Cells are stored row by row: with 4 channels, the second channel of row 2 is cell 2
            // * 4 + 1 = 9.
            p->cells[static_cast<std::size_t>(*row) * channels + ch] = cell;
            ++*row;
        }
    }
    return true;
}

bool Parser::pattern(const Statement& st) {
    if (st.head.size() < 2 || st.head.size() > 3)
        return fail(st.line, "expected \"pattern NAME [length=N]\"");
    const std::string& name = st.head[1];
    if (pattern_numbers.count(name)) return fail(st.line, "pattern " + name + " defined twice");
    int length = rows_per_pattern;
    if (st.head.size() == 3 &&
        (st.head[2].rfind("length=", 0) != 0 || !parse_int(st.head[2].substr(7), &length) ||
         length < 1 || length > rows_per_pattern))
        return fail(st.line, "bad " + st.head[2] + " (length=1..64)");
    const int channels = piece->song.channels;
    Pattern p;
    // The grid has the full number of rows even for a shorter pattern; length only limits placing
    // and decides where the break goes.
    p.cells.assign(static_cast<std::size_t>(rows_per_pattern) * channels, Cell{});
    int ch = -1, row = 0;
    std::set<int> seen;
    for (std::size_t i = 0; i < st.body.size(); ++i) {
        const std::string& w = st.body[i];
        const int line = st.body_lines[i];
        int number = 0;
        // A number with a colon, such as "3:", switches to that channel and starts again at row 0.
        // Other words are placed one after another from there.
        if (w.back() == ':' && parse_int(w.substr(0, w.size() - 1), &number)) {
            if (number < 1 || number > channels)
                return fail(line, "channel " + std::to_string(number) + " is not 1.." +
                                      std::to_string(channels));
            // A second visit would start at row 0 again and write over what the channel already
            // holds.
            if (!seen.insert(number).second)
                return fail(line, "channel " + std::to_string(number) + " given twice");
            ch = number - 1;
            row = 0;
            continue;
        }
        if (ch < 0) return fail(line, "expected a channel (\"1:\") before " + w);
        if (!place(w, line, ch, &row, length, &p)) return false;
    }
    if (length < rows_per_pattern) {
        // The pattern ends early: a break on its last row, in the first channel free for it.
        bool placed = false;
        // The row holding the break still plays, so length=48 puts it on row 47.
        for (int c = 0; c < channels && !placed; ++c) {
            Cell& cell = p.cells[static_cast<std::size_t>(length - 1) * channels + c];
            // A cell that already has an effect is passed over, since the break would replace it.
            // When every channel is taken the pattern is refused.
            if (cell.effect == Effect::none) {
                cell.effect = Effect::pattern_break;
                cell.param = 0;
                placed = true;
            }
        }
        if (!placed) return fail(st.line, "no channel is free for the break of " + name);
    }
    // Taken before the push, so it is the 0-based index into song.patterns that the order stores,
    // unlike the 1-based sample numbers.
    const int number = static_cast<int>(piece->song.patterns.size());
    pattern_numbers[name] = number;
    piece->song.patterns.push_back(p);
    return true;
}

bool Parser::order(const Statement& st) {
    std::vector<std::string> names(st.head.begin() + 1, st.head.end());
    // Runs parallel to names, so an error points at the line on which the name stands, even in an
    // indented list.
    std::vector<int> lines(names.size(), st.line);
    names.insert(names.end(), st.body.begin(), st.body.end());
    lines.insert(lines.end(), st.body_lines.begin(), st.body_lines.end());
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string name = names[i];
        int repeat = 1;
        const std::size_t star = name.find('*');
        if (star != std::string::npos) {
            if (!parse_int(name.substr(star + 1), &repeat) || repeat < 1 || repeat > 16)
                return fail(lines[i], "bad repeat in " + names[i]);
            name = name.substr(0, star);
        }
        // Only patterns read so far are found, so the order must come after the patterns it names.
        const auto it = pattern_numbers.find(name);
        if (it == pattern_numbers.end())
            return fail(lines[i], "the order names a missing pattern " + name);
        for (int k = 0; k < repeat; ++k)
            piece->song.order.push_back(it->second);
    }
    return true;
}

} // namespace

PieceLimits limits_of(ModuleFormat format) {
    switch (format) {
    case ModuleFormat::mod:
        // Notes 48 to 83 are the 36 notes of ProTracker's three octaves. The length 131070 is
        // 65535 * 2, because a MOD counts sample length in two-byte words with a 16-bit field.
        return {4, 31, 48, 83, 131070};
    case ModuleFormat::s3m:
        return {16, 99, 12, 95, 1u << 20};
    case ModuleFormat::it:
        return {16, 99, 0, 119, 1u << 20};
    }
    return {0, 0, 0, 0, 0};
}

bool parse_piece(const std::string& text, const std::string& file,
                 const std::vector<InstrumentRecipe>& recipes, Piece* piece, std::string* error) {
    *piece = Piece{};
    // The braces fill Parser's fields by position, so a field added or moved there needs the same
    // change here.
    Parser parser{file, &recipes, piece, error, {}, {}, {}, false};
    bool have_order = false;
    for (const Statement& st : read_statements(text)) {
        const std::string& key = st.head[0];
        // Instruments and patterns are checked against the format's limits while they are read, so
        // a format given later would come too late for them.
        if ((key == "instrument" || key == "phrase" || key == "pattern") && !parser.have_format)
            return parser.fail(st.line, "the format must come before " + key + "s");
        bool ok = true;
        if (key == "instrument")
            ok = parser.declare_instrument(st);
        else if (key == "phrase")
            ok = parser.phrase(st);
        else if (key == "pattern")
            ok = parser.pattern(st);
        else if (key == "order") {
            if (have_order) return parser.fail(st.line, "a second order");
            have_order = true;
            ok = parser.order(st);
        } else if (!st.body.empty())
            return parser.fail(st.body_lines[0], "unexpected indented line");
        else
            ok = parser.header(st);
        if (!ok) return false;
    }
    // The checks from here on need the whole text: channels may be set late or left at its
    // default, and the order may be absent. No single statement is at fault, so they report the
    // last line.
    const PieceLimits lim = limits_of(piece->format);
    const int last_line = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (!parser.have_format) return parser.fail(last_line, "no format given");
    if (piece->format == ModuleFormat::mod && piece->song.channels != 4)
        return parser.fail(last_line, "a MOD has 4 channels");
    if (piece->song.channels > lim.max_channels)
        return parser.fail(last_line, "too many channels for the format");
    // This counts entries after repeats are expanded, so "NAME*16" uses 16 of the 128.
    if (piece->song.order.empty() || piece->song.order.size() > 128)
        return parser.fail(last_line, "the order must name 1 to 128 patterns");
    if (!piece->song.initial_panning.empty() &&
        static_cast<int>(piece->song.initial_panning.size()) != piece->song.channels)
        return parser.fail(last_line, "panning needs one value per channel");
    return true;
}

// Plays the song through once on paper, row by row, following tempo changes, breaks and jumps, and
// adds up the time. It stops at the end of the order or at a jump back.
double song_seconds(const Song& song) {
    int speed = song.initial_speed, tempo = song.initial_tempo;
    double seconds = 0;
    std::size_t pos = 0;
    int row = 0;
    std::set<std::pair<std::size_t, int>> visited; // guards against a loop made of breaks
    while (pos < song.order.size()) {
        if (!visited.insert({pos, row}).second) break;
        const Pattern& p = song.patterns[static_cast<std::size_t>(song.order[pos])];
        std::size_t next_pos = pos + 1;
        int next_row = 0;
        bool leave = false;
        // leave is tested only between rows, so the row with a break or jump is finished and its
        // time counted.
        for (; row < rows_per_pattern && !leave; ++row) {
            for (int ch = 0; ch < song.channels; ++ch) {
                const Cell& c = p.cells[static_cast<std::size_t>(row) * song.channels + ch];
                // Effects are read before the row's time is added, so a new speed or tempo already
                // counts for its own row. It then lasts across patterns, and of several on one row
                // the rightmost channel's wins.
                if (c.effect == Effect::set_speed && c.param > 0)
                    speed = c.param;
                else if (c.effect == Effect::set_tempo && c.param >= 32)
                    tempo = c.param;
                else if (c.effect == Effect::pattern_break) {
                    // A break sets only the row and a jump only the position, so the two combine
                    // on one row in either order: B05 with D16 goes on at position 5, row 16.
                    leave = true;
                    next_row = c.param;
                } else if (c.effect == Effect::position_jump) {
                    leave = true;
                    next_pos = c.param;
                }
            }
            // A tick lasts 2.5 / tempo seconds and a row has speed ticks: speed 6 at tempo 125
            // gives 6 * 2.5 / 125 = 0.12 seconds, or 7.68 for 64 rows.
            seconds += speed * 2.5 / tempo;
        }
        // A break alone leaves next_pos at pos + 1 and passes. A jump to the current position
        // counts as a jump back too.
        if (next_pos <= pos && leave) break; // a jump back: the song starts over
        pos = next_pos;
        row = next_row;
    }
    return seconds;
}

} // namespace assetgen
