// SPDX-License-Identifier: MIT
// Writes a Song as an Impulse Tracker 2.14 module ("IMPM") in sample mode: no instruments,
// "IMPS" headers over uncompressed 16-bit signed data, and patterns packed with the
// format's per-channel memory of the last mask and values.
#include "modules/bytes.h"
#include "modules/song.h"
#include "modules/song_check.h"

#include <array>

namespace assetgen {

namespace {

constexpr int it_channel_slots = 64;
constexpr unsigned it_version = 0x0214;

constexpr FormatLimits it_limits = {
    "Impulse Tracker",
    it_channel_slots,
    99,  // samples
    200, // patterns
    255, // orders, and the end marker after them
    0,   // C-0 .. B-9
    119,
    1 << 22, // frames
    9999999,
    255,
    0xDF, // E and F with xx >= E0 are fine slides
};

// Header flags: stereo; "old effects" so that vibrato has ProTracker's depth and timing.
// Amiga (period) slides, as the slide parameters are in ProTracker's period units.
constexpr unsigned it_stereo = 0x01, it_old_effects = 0x10;

// What a channel last stored, for the pattern packing's "same as before" bits.
struct ChannelMemory {
    int mask = -1, note = -1, instrument = -1, volume = -1, command = -1, param = -1;
};

void put_cell(Bytes& out, const Cell& c, int ch, ChannelMemory& m) {
    const EffectCode e = effect_code(c, Dialect::impulse_tracker);
    const int note = c.note == note_off ? 254 : c.note; // 254 cuts the note
    unsigned mask = 0;
    auto field = [&mask](bool present, int value, int& last, unsigned read, unsigned reuse) {
        if (!present) return;
        mask |= value == last ? reuse : read;
        last = value;
    };
    field(c.note != no_note, note, m.note, 0x01, 0x10);
    field(c.instrument != 0, c.instrument, m.instrument, 0x02, 0x20);
    field(c.volume != no_volume, c.volume, m.volume, 0x04, 0x40);
    if (e.command != 0) {
        const bool same = e.command == m.command && e.param == m.param;
        mask |= same ? 0x80 : 0x08;
        m.command = e.command, m.param = e.param;
    }
    if (mask == 0) return;
    if (static_cast<int>(mask) == m.mask) {
        put_u8(out, static_cast<unsigned>(ch) + 1);
    } else {
        put_u8(out, (static_cast<unsigned>(ch) + 1) | 0x80);
        put_u8(out, mask);
        m.mask = static_cast<int>(mask);
    }
    if (mask & 0x01) put_u8(out, static_cast<unsigned>(note));
    if (mask & 0x02) put_u8(out, c.instrument);
    if (mask & 0x04) put_u8(out, c.volume);
    if (mask & 0x08) {
        put_u8(out, e.command);
        put_u8(out, e.param);
    }
}

void put_pattern(Bytes& out, const Song& song, const Pattern& pattern) {
    const std::size_t start = out.size();
    put_le16(out, 0); // packed length, without this 8-byte header
    put_le16(out, rows_per_pattern);
    put_zeros(out, 4);
    std::array<ChannelMemory, it_channel_slots> memory{};
    for (int row = 0; row < rows_per_pattern; ++row) {
        for (int ch = 0; ch < song.channels; ++ch)
            put_cell(out, pattern.cells[static_cast<std::size_t>(row) * song.channels + ch], ch,
                     memory[ch]);
        put_u8(out, 0); // end of row
    }
    set_le16(out, start, static_cast<unsigned>(out.size() - start - 8));
}

void put_sample_header(Bytes& out, const Sample& s) {
    for (char c : std::string("IMPS"))
        put_u8(out, static_cast<unsigned char>(c));
    put_text(out, s.name, 12, 0);
    put_u8(out, 0);
    put_u8(out, 64); // the sample's global volume
    const bool present = !s.pcm.empty();
    put_u8(out, (present ? 0x01 | 0x02 : 0) | (loops(s) ? 0x10 : 0)); // 16-bit, looping
    put_u8(out, static_cast<unsigned>(s.volume));
    put_text(out, s.name, 26, 1);
    put_u8(out, 0x01); // signed data
    put_u8(out, 32);   // default pan, not used (bit 7 clear)
    put_le32(out, static_cast<std::uint32_t>(s.pcm.size()));
    put_le32(out, loops(s) ? static_cast<std::uint32_t>(s.loop_start) : 0);
    put_le32(out, loops(s) ? static_cast<std::uint32_t>(s.loop_end) : 0);
    put_le32(out, static_cast<std::uint32_t>(s.c5_speed));
    put_le32(out, 0); // no sustain loop
    put_le32(out, 0);
    put_le32(out, 0);  // data offset: patched later
    put_zeros(out, 4); // no auto-vibrato
}

} // namespace

std::vector<std::uint8_t> write_it(const Song& song, std::string* error) {
    if (!check_song(song, it_limits, error)) return {};
    const std::size_t orders = song.order.size() + 1; // with the end marker
    const std::size_t samples = song.samples.size(), patterns = song.patterns.size();

    Bytes out;
    for (char c : std::string("IMPM"))
        put_u8(out, static_cast<unsigned char>(c));
    put_text(out, song.title, 26, 1); // the last byte 0: libmikmod reads it as a voice limit
    put_u8(out, 4);                   // row highlights: a beat of 4 rows,
    put_u8(out, 16);                  // a bar of 16
    put_le16(out, static_cast<unsigned>(orders));
    put_le16(out, 0); // no instruments: sample mode
    put_le16(out, static_cast<unsigned>(samples));
    put_le16(out, static_cast<unsigned>(patterns));
    put_le16(out, it_version);
    put_le16(out, it_version);
    put_le16(out, it_stereo | it_old_effects);
    put_le16(out, 0); // no message
    put_u8(out, static_cast<unsigned>(song.global_volume * 2));
    put_u8(out, static_cast<unsigned>(song.mixing_volume));
    put_u8(out, static_cast<unsigned>(song.initial_speed));
    put_u8(out, static_cast<unsigned>(song.initial_tempo));
    put_u8(out, 128); // full stereo separation
    put_u8(out, 0);
    put_zeros(out, 2 + 4 + 4); // message length and offset, reserved
    for (int ch = 0; ch < it_channel_slots; ++ch) {
        const bool used = ch < song.channels;
        const int pan = used && !song.initial_panning.empty() ? song.initial_panning[ch] : 32;
        put_u8(out, static_cast<unsigned>(pan) | (used ? 0 : 0x80)); // +128: disabled
    }
    for (int ch = 0; ch < it_channel_slots; ++ch)
        put_u8(out, 64);
    for (int p : song.order)
        put_u8(out, static_cast<unsigned>(p));
    put_u8(out, 255); // end of song
    const std::size_t sample_offsets = out.size();
    put_zeros(out, 4 * samples);
    const std::size_t pattern_offsets = out.size();
    put_zeros(out, 4 * patterns);

    std::vector<std::size_t> sample_headers;
    for (std::size_t i = 0; i < samples; ++i) {
        sample_headers.push_back(out.size());
        set_le32(out, sample_offsets + 4 * i, static_cast<std::uint32_t>(out.size()));
        put_sample_header(out, song.samples[i]);
    }
    for (std::size_t i = 0; i < patterns; ++i) {
        set_le32(out, pattern_offsets + 4 * i, static_cast<std::uint32_t>(out.size()));
        put_pattern(out, song, song.patterns[i]);
    }
    for (std::size_t i = 0; i < samples; ++i) {
        if (song.samples[i].pcm.empty()) continue;
        set_le32(out, sample_headers[i] + 0x48, static_cast<std::uint32_t>(out.size()));
        for (std::int16_t v : song.samples[i].pcm)
            put_le16(out, static_cast<std::uint16_t>(v));
    }
    return out;
}

} // namespace assetgen
