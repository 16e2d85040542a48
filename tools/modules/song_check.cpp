// SPDX-License-Identifier: MIT
// The checks every module writer makes before it writes a byte: the song's shape, its
// samples and every cell against what the target format can hold.
#include "modules/song_check.h"

#include <algorithm>
#include <iterator>

namespace assetgen {

namespace {

// The text starts with a space, so a message can end in it directly, as "... 40 channels, but at
// most 16 fit in a Scream Tracker 3 file".
std::string in(const FormatLimits& limits) {
    return std::string(" in a ") + limits.format + " file";
}

// Returns false so that a check can store its message and leave in a single return statement. A
// null error drops the text but still refuses.
bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// The number is 1-based, to match Cell::instrument in the messages.
bool check_sample(const Sample& s, int number, const FormatLimits& limits, std::string* error) {
    const std::string what = "sample " + std::to_string(number) + " (" + s.name + ")";
    // Clamped before the cast: a size beyond the range of int could otherwise turn negative and
    // slip under the limit. The message prints the real size.
    const int length = static_cast<int>(std::min<std::size_t>(s.pcm.size(), 0x7FFFFFFF));
    if (length > limits.max_sample_length)
        return fail(error, what + " has " + std::to_string(s.pcm.size()) + " frames, more than " +
                               std::to_string(limits.max_sample_length) + in(limits));
    if (s.volume < 0 || s.volume > 64)
        return fail(error, what + " has volume " + std::to_string(s.volume) + ", not 0..64");
    if (s.finetune < -8 || s.finetune > 7)
        return fail(error, what + " has finetune " + std::to_string(s.finetune) + ", not -8..7");
    if (s.c5_speed < 1 || s.c5_speed > limits.max_c5_speed)
        return fail(error, what + " plays at " + std::to_string(s.c5_speed) + " Hz, not 1.." +
                               std::to_string(limits.max_c5_speed) + in(limits));
    // loops() has already established loop_end > loop_start, so testing the outer two bounds puts
    // both points inside the data. The end is exclusive: 100 frames may loop over 0..100. Loop
    // points of a sample that does not loop are not looked at.
    if (loops(s) && (s.loop_start < 0 || s.loop_end > length))
        return fail(error, what + " loops over " + std::to_string(s.loop_start) + ".." +
                               std::to_string(s.loop_end) + ", outside its " +
                               std::to_string(length) + " frames");
    return true;
}

// The parameter ranges of the effects; the writers map the values, not check them.
bool check_effect(const Song& song, const Cell& c, const FormatLimits& limits,
                  const std::string& place, std::string* error) {
    const int p = c.param;
    auto bad = [&](const std::string& why) {
        return fail(error, place + ": " + why + " (parameter " + std::to_string(p) + ")");
    };
    // Effects that reach the default case accept any byte, zero included.
    switch (c.effect) {
    case Effect::slide_up:
    case Effect::slide_down:
        if (p > limits.max_slide) return bad("pitch slide too fast" + in(limits));
        break;
    case Effect::volume_slide:
        // 0x40 slides up and 0x04 slides down; 0x44 is refused. Zero passes, though its effect
        // differs between the formats.
        if ((p >> 4) != 0 && (p & 15) != 0) return bad("volume slide both up and down");
        break;
    case Effect::position_jump:
        // The parameter indexes the order list, not the patterns: with 10 orders, 9 is the last
        // valid target.
        if (p >= static_cast<int>(song.order.size())) return bad("jump past the order list");
        break;
    case Effect::pattern_break:
        if (p >= rows_per_pattern) return bad("break to a row past the pattern's end");
        break;
    case Effect::set_speed:
        // Speed and tempo share command F in ProTracker, told apart by value, so the two ranges
        // must not overlap there: speeds end at 31 and tempos start at 32.
        if (p < 1 || p > limits.max_speed)
            return bad("speed not 1.." + std::to_string(limits.max_speed) + in(limits));
        break;
    case Effect::set_tempo:
        // No upper test is needed, since a byte ends at 255, the highest tempo.
        if (p < 32) return bad("tempo below 32");
        break;
    case Effect::note_cut:
    case Effect::note_delay:
    case Effect::retrigger:
        // The count shares its byte with a sub-command in the high nibble. A cut at tick 0x12
        // would become 0xC0 | 0x12 = 0xD2, which is a note delay.
        if (p > 15) return bad("tick count above 15");
        break;
    default:
        break;
    }
    return true;
}

bool check_cell(const Song& song, const Cell& c, const FormatLimits& limits,
                const std::string& place, std::string* error) {
    // The markers 255 and 254 lie outside the note range and must be let through before the range
    // test.
    if (c.note != no_note && c.note != note_off &&
        (c.note < limits.lowest_note || c.note > limits.highest_note))
        return fail(error, place + ": note " + std::to_string(c.note) + " is outside " +
                               std::to_string(limits.lowest_note) + ".." +
                               std::to_string(limits.highest_note) + in(limits));
    // Instruments count from 1, so a value equal to the number of samples is valid, and 0 passes
    // even in a song without samples.
    if (c.instrument > song.samples.size())
        return fail(error, place + ": instrument " + std::to_string(c.instrument) +
                               " but the song has " + std::to_string(song.samples.size()) +
                               " samples");
    if (c.volume != no_volume && c.volume > 64)
        return fail(error, place + ": volume " + std::to_string(c.volume) + ", not 0..64");
    return check_effect(song, c, limits, place, error);
}

// How each effect is written, in the order of enum Effect. ProTracker's E and Scream
// Tracker's S carry a sub-command in the parameter's high nibble.
struct EffectTable {
    // Not used for the lookup; it lets table_in_enum_order() prove that the row stands in the
    // right place.
    Effect effect;
    // The sub-command is already shifted into the high nibble, ready to be combined with the
    // parameter by OR.
    std::uint8_t protracker, protracker_sub;
    char letter;
    std::uint8_t letter_sub;
};

// effect_code() indexes this by the enum's value without searching, so a row's place decides its
// meaning: Effect::vibrato is 5 and must be the sixth row.
constexpr EffectTable effect_table[] = {
    {Effect::none, 0x0, 0x00, 0, 0x00},
    {Effect::arpeggio, 0x0, 0x00, 'J', 0x00},
    {Effect::slide_up, 0x1, 0x00, 'F', 0x00},
    {Effect::slide_down, 0x2, 0x00, 'E', 0x00},
    {Effect::tone_portamento, 0x3, 0x00, 'G', 0x00},
    {Effect::vibrato, 0x4, 0x00, 'H', 0x00},
    {Effect::volume_slide, 0xA, 0x00, 'D', 0x00},
    {Effect::sample_offset, 0x9, 0x00, 'O', 0x00},
    {Effect::position_jump, 0xB, 0x00, 'B', 0x00},
    {Effect::pattern_break, 0xD, 0x00, 'C', 0x00},
    {Effect::set_speed, 0xF, 0x00, 'A', 0x00},
    {Effect::set_tempo, 0xF, 0x00, 'T', 0x00},
    {Effect::note_cut, 0xE, 0xC0, 'S', 0xC0},
    {Effect::note_delay, 0xE, 0xD0, 'S', 0xD0},
    {Effect::retrigger, 0xE, 0x90, 'Q', 0x00}, // Q0x: the volume stays
    {Effect::panning, 0xE, 0x80, 'S', 0x80},   // Impulse Tracker: Xxx
};

// Evaluated at compile time, so a misplaced row stops the build instead of writing the wrong
// command.
constexpr bool table_in_enum_order() {
    for (std::size_t i = 0; i < std::size(effect_table); ++i)
        if (static_cast<std::size_t>(effect_table[i].effect) != i) return false;
    // This takes panning as the last enumerator; one added after it must be named here instead.
    return std::size(effect_table) == static_cast<std::size_t>(Effect::panning) + 1;
}
static_assert(table_in_enum_order(), "effect_table follows enum Effect");

} // namespace

std::string cell_place(int pattern, int row, int channel) {
    return "pattern " + std::to_string(pattern) + " row " + std::to_string(row) + " channel " +
           std::to_string(channel);
}

// Lets a function that returns file bytes refuse a song in one statement, as fail() does for the
// checks that return bool.
std::vector<std::uint8_t> refuse(std::string* error, const std::string& message) {
    fail(error, message);
    return {};
}

// Stops at the first problem. The order matters: the channel count is settled before it sizes the
// patterns, and each pattern's size before its cells are indexed.
bool check_song(const Song& song, const FormatLimits& limits, std::string* error) {
    if (song.channels < 1 || song.channels > limits.max_channels)
        return fail(error, std::to_string(song.channels) + " channels, but at most " +
                               std::to_string(limits.max_channels) + " fit" + in(limits));
    if (song.samples.size() > static_cast<std::size_t>(limits.max_samples))
        return fail(error, std::to_string(song.samples.size()) + " samples, but at most " +
                               std::to_string(limits.max_samples) + " fit" + in(limits));
    if (song.patterns.empty() ||
        song.patterns.size() > static_cast<std::size_t>(limits.max_patterns))
        return fail(error, std::to_string(song.patterns.size()) + " patterns, but 1.." +
                               std::to_string(limits.max_patterns) + " fit" + in(limits));
    if (song.order.empty() || song.order.size() > static_cast<std::size_t>(limits.max_orders))
        return fail(error, std::to_string(song.order.size()) + " orders, but 1.." +
                               std::to_string(limits.max_orders) + " fit" + in(limits));
    // Entries are plain pattern numbers with no marker values: with 3 patterns, 0..2 are accepted
    // and -1 is refused.
    for (int p : song.order)
        if (p < 0 || p >= static_cast<int>(song.patterns.size()))
            return fail(error, "the order list names pattern " + std::to_string(p) +
                                   ", which does not exist");
    if (song.initial_speed < 1 || song.initial_speed > limits.max_speed)
        return fail(error, "initial speed " + std::to_string(song.initial_speed) + ", not 1.." +
                               std::to_string(limits.max_speed) + in(limits));
    if (song.initial_tempo < 32 || song.initial_tempo > 255)
        return fail(error, "initial tempo " + std::to_string(song.initial_tempo) + ", not 32..255");
    if (song.global_volume < 0 || song.global_volume > 64)
        return fail(error, "global volume " + std::to_string(song.global_volume) + ", not 0..64");
    if (song.mixing_volume < 0 || song.mixing_volume > 128)
        return fail(error, "mixing volume " + std::to_string(song.mixing_volume) + ", not 0..128");
    // An empty list means the format's default; otherwise there must be exactly one value per
    // channel.
    if (!song.initial_panning.empty()) {
        if (song.initial_panning.size() != static_cast<std::size_t>(song.channels))
            return fail(error, "initial panning for " +
                                   std::to_string(song.initial_panning.size()) + " channels, but " +
                                   std::to_string(song.channels) + " channels");
        for (int pan : song.initial_panning)
            if (pan < 0 || pan > 64)
                return fail(error, "initial panning " + std::to_string(pan) + ", not 0..64");
    }
    for (std::size_t i = 0; i < song.samples.size(); ++i)
        if (!check_sample(song.samples[i], static_cast<int>(i) + 1, limits, error)) return false;

    // The channel count is known to be positive here, so the conversion to an unsigned size cannot
    // wrap. Four channels give 64 * 4 = 256 cells.
    const std::size_t cells = static_cast<std::size_t>(rows_per_pattern) * song.channels;
    for (std::size_t p = 0; p < song.patterns.size(); ++p) {
        const Pattern& pattern = song.patterns[p];
        // Guards the indexing below, which has no bounds check of its own.
        if (pattern.cells.size() != cells)
            return fail(error, "pattern " + std::to_string(p) + " has " +
                                   std::to_string(pattern.cells.size()) + " cells, not " +
                                   std::to_string(cells));
        for (int row = 0; row < rows_per_pattern; ++row)
            for (int ch = 0; ch < song.channels; ++ch) {
                // Row-major: with 4 channels, row 2 channel 1 is cell 2 * 4 + 1 = 9.
                const Cell& c = pattern.cells[static_cast<std::size_t>(row) * song.channels + ch];
                if (!check_cell(song, c, limits, cell_place(static_cast<int>(p), row, ch), error))
                    return false;
            }
    }
    return true;
}

// Does no range checks and cannot fail, so the cell should have passed check_song() first; an
// oversized parameter would spill into the sub-command.
EffectCode effect_code(const Cell& c, Dialect dialect) {
    const EffectTable& t = effect_table[static_cast<std::size_t>(c.effect)];
    int p = c.param;
    // Row 17 becomes 0x17 here, while Impulse Tracker receives the plain 17, which is 0x11.
    if (c.effect == Effect::pattern_break && dialect != Dialect::impulse_tracker)
        p = decimal_coded(p);
    if (dialect == Dialect::protracker) {
        // Keeps the upper four bits: panning 200 becomes 12, written as E with parameter 0x8C.
        if (c.effect == Effect::panning) p >>= 4;
        return {t.protracker, static_cast<std::uint8_t>(t.protracker_sub | p)};
    }
    // Must come before the letter arithmetic, as this row's letter is 0 and would not give command
    // 0. The parameter is dropped too.
    if (c.effect == Effect::none) return {};
    // The table holds Scream Tracker's S8x for panning, so Impulse Tracker's X, command 24,
    // bypasses it and keeps the full byte.
    if (c.effect == Effect::panning && dialect == Dialect::impulse_tracker)
        return {'X' - 'A' + 1, static_cast<std::uint8_t>(p)};
    if (c.effect == Effect::panning) p >>= 4;
    // A note cut at tick 3 gives S, which is 19, with parameter 0xC0 | 3 = 0xC3.
    return {static_cast<std::uint8_t>(t.letter - 'A' + 1),
            static_cast<std::uint8_t>(t.letter_sub | p)};
}

} // namespace assetgen
