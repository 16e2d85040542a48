// SPDX-License-Identifier: MIT
// Writes a Song of up to 4 channels as a ProTracker module of module_voices channels
// ("8CHN", the channels the song leaves over silent): 31 sample slots, big-endian word
// lengths, 8-bit signed sample data and one 4-byte cell per channel and row.
#include "modules/bytes.h"
#include "modules/song.h"
#include "modules/song_check.h"

#include <algorithm>
#include <array>

namespace assetgen {

namespace {

constexpr int mod_channels = 4;              // what a song may use
constexpr int file_channels = module_voices; // what the file holds
static_assert(file_channels == 8, "the signature below names 8 channels");
constexpr int mod_sample_slots = 31;
constexpr int mod_first_note = 48; // C-1 in ProTracker's own octave numbers

// Finetune-0 periods of ProTracker's three octaves, C-1 to B-3; a player applies the
// sample's finetune itself.
constexpr std::array<std::uint16_t, 36> periods = {{
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, // C-1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226, // C-2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113, // C-3
}};

constexpr FormatLimits mod_limits = {
    "ProTracker",
    mod_channels,
    mod_sample_slots,
    64,
    128,
    mod_first_note,
    mod_first_note + static_cast<int>(periods.size()) - 1,
    2 * 0xFFFF, // lengths are stored in 16-bit words
    1 << 30,    // the rate is not stored: finetune sets the pitch
    31,         // F20 and above set the tempo
    0xFF,
};

struct ModCell {
    int sample = 0;
    int period = 0;
    int effect = 0; // command nibble
    int param = 0;
    bool has_effect() const { return effect != 0 || param != 0; }
};

bool put_effect(ModCell& m, int effect, int param, const std::string& place, std::string* error) {
    if (m.has_effect()) {
        if (error)
            *error = place + ": a volume or a note-off and an effect need two effect columns, "
                             "ProTracker has one";
        return false;
    }
    m.effect = effect;
    m.param = param;
    return true;
}

bool convert_cell(const Song& song, const Cell& c, const std::string& place, ModCell& m,
                  std::string* error) {
    m.sample = c.instrument;
    const bool has_note = c.note != no_note && c.note != note_off;
    if (has_note) m.period = periods[c.note - mod_first_note];
    const EffectCode e = effect_code(c, Dialect::protracker);
    m.effect = e.command;
    m.param = e.param;
    if (c.note == note_off) return put_effect(m, 0xC, 0, place, error);
    if (c.volume == no_volume) return true;
    // A note's own sample volume needs no Cxx: the note sets it anyway.
    if (has_note && c.instrument != 0 && c.volume == song.samples[c.instrument - 1].volume)
        return true;
    return put_effect(m, 0xC, c.volume, place, error);
}

// ProTracker has no header fields for speed and tempo: a song that starts at other values
// than 6 and 125 sets them with Fxx on the first row it plays, in channels left free there.
bool set_initial_timing(const Song& song, std::vector<ModCell>& first_row, std::string* error) {
    const int pattern = song.order.front();
    bool speed_set = song.initial_speed == 6, tempo_set = song.initial_tempo == 125;
    for (int ch = 0; ch < song.channels; ++ch) {
        const Effect e = song.patterns[pattern].cells[ch].effect;
        speed_set = speed_set || e == Effect::set_speed;
        tempo_set = tempo_set || e == Effect::set_tempo;
    }
    for (ModCell& m : first_row) {
        if (m.has_effect()) continue;
        if (!speed_set) {
            m.effect = 0xF, m.param = song.initial_speed, speed_set = true;
        } else if (!tempo_set) {
            m.effect = 0xF, m.param = song.initial_tempo, tempo_set = true;
        }
    }
    if (speed_set && tempo_set) return true;
    if (error)
        *error = "pattern " + std::to_string(pattern) +
                 " row 0 has no free effect column to set the initial speed and tempo";
    return false;
}

std::int8_t to_8bit(std::int16_t v) {
    return static_cast<std::int8_t>(std::min(127, (static_cast<int>(v) + 128) >> 8));
}

void put_sample_header(Bytes& out, const Sample* s) {
    if (!s) {
        put_zeros(out, 22 + 2 + 1 + 1 + 2);
        put_be16(out, 1); // no loop
        return;
    }
    const int frames = loops(*s) ? s->loop_end : static_cast<int>(s->pcm.size());
    put_text(out, s->name, 22, 0);
    put_be16(out, static_cast<unsigned>((frames + 1) / 2));
    put_u8(out, static_cast<unsigned>(s->finetune) & 0x0F);
    put_u8(out, static_cast<unsigned>(s->volume));
    put_be16(out, loops(*s) ? static_cast<unsigned>(s->loop_start / 2) : 0);
    put_be16(out, loops(*s) ? static_cast<unsigned>((s->loop_end - s->loop_start) / 2) : 1);
}

void put_sample_data(Bytes& out, const Sample& s) {
    const std::size_t frames = loops(s) ? static_cast<std::size_t>(s.loop_end) : s.pcm.size();
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < frames; ++i)
        out.push_back(static_cast<std::uint8_t>(to_8bit(s.pcm[i])));
    if (frames % 2) out.push_back(0);
    // A one-shot sample's first word is what the Amiga repeats after its end: keep it silent.
    if (!loops(s) && frames > 0) out[start] = out[start + 1] = 0;
}

} // namespace

std::vector<std::uint8_t> write_mod(const Song& song, std::string* error) {
    if (!check_song(song, mod_limits, error)) return {};
    for (std::size_t i = 0; i < song.samples.size(); ++i) {
        const Sample& s = song.samples[i];
        if (loops(s) && (s.loop_start % 2 || s.loop_end % 2))
            return refuse(error, "sample " + std::to_string(i + 1) + " (" + s.name +
                                     ") loops from " + std::to_string(s.loop_start) + " to " +
                                     std::to_string(s.loop_end) +
                                     ": ProTracker loops start and end on even frames");
    }

    // Only the patterns up to the highest one the order list names can be stored.
    const int stored_patterns = *std::max_element(song.order.begin(), song.order.end()) + 1;
    std::vector<std::vector<ModCell>> cells(stored_patterns);
    for (int p = 0; p < stored_patterns; ++p) {
        cells[p].resize(static_cast<std::size_t>(rows_per_pattern) * file_channels);
        for (int row = 0; row < rows_per_pattern; ++row)
            for (int ch = 0; ch < song.channels; ++ch) {
                const Cell& c =
                    song.patterns[p].cells[static_cast<std::size_t>(row) * song.channels + ch];
                if (!convert_cell(song, c, cell_place(p, row, ch),
                                  cells[p][static_cast<std::size_t>(row) * file_channels + ch],
                                  error))
                    return {};
            }
    }
    std::vector<ModCell> first_row(cells[song.order.front()].begin(),
                                   cells[song.order.front()].begin() + file_channels);
    if (!set_initial_timing(song, first_row, error)) return {};
    std::copy(first_row.begin(), first_row.end(), cells[song.order.front()].begin());

    Bytes out;
    put_text(out, song.title, 20, 0);
    for (int i = 0; i < mod_sample_slots; ++i)
        put_sample_header(out,
                          i < static_cast<int>(song.samples.size()) ? &song.samples[i] : nullptr);
    put_u8(out, static_cast<unsigned>(song.order.size()));
    put_u8(out, 127); // the restart byte trackers traditionally write
    for (int i = 0; i < 128; ++i)
        put_u8(out,
               i < static_cast<int>(song.order.size()) ? static_cast<unsigned>(song.order[i]) : 0);
    for (char c : std::string("8CHN"))
        put_u8(out, static_cast<unsigned char>(c));
    for (const std::vector<ModCell>& pattern : cells)
        for (const ModCell& m : pattern) {
            put_u8(out, (m.sample & 0xF0) | m.period >> 8);
            put_u8(out, m.period & 0xFF);
            put_u8(out, (m.sample & 0x0F) << 4 | m.effect);
            put_u8(out, m.param);
        }
    for (const Sample& s : song.samples)
        put_sample_data(out, s);
    return out;
}

} // namespace assetgen
