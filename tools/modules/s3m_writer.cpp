// SPDX-License-Identifier: MIT
// Writes a Song as a Scream Tracker 3 module ("SCRM"): little-endian header, parapointers
// (offsets / 16), "SCRS" sample headers over 16-bit unsigned data, packed patterns and an
// explicit default-panning table.
#include "modules/bytes.h"
#include "modules/song.h"
#include "modules/song_check.h"

#include <algorithm>

namespace assetgen {

namespace {

constexpr int s3m_channel_slots = 32;

constexpr FormatLimits s3m_limits = {
    "Scream Tracker 3",
    16,  // the left and right channel codes L1..L8 and R1..R8
    99,  // samples
    100, // patterns
    254, // orders, with room left to make the count even
    12,  // octaves 0 to 7 of Scream Tracker 3, which calls note 60 C-4
    107,
    1 << 22, // frames; the 24-bit parapointer reaches far beyond
    0xFFFF,  // the rate is a 16-bit value to most players
    255,
    0xDF, // E and F with xx >= E0 are fine slides
};

std::uint8_t note_byte(std::uint8_t note) {
    if (note == no_note) return 255;
    if (note == note_off) return 254; // note cut
    return static_cast<std::uint8_t>((note / 12 - 1) << 4 | note % 12);
}

// Channel codes alternate between the left (0..7) and right (8..15) groups.
unsigned channel_code(int ch) {
    return ch % 2 == 0 ? ch / 2 : 8 + ch / 2;
}

// Panning 0..64 on the file's 0..15 scale, with bit 5 saying that it is set.
unsigned pan_entry(const Song& song, int ch) {
    if (song.initial_panning.empty()) return 0x20 | (ch % 2 == 0 ? 0x3 : 0xC);
    return 0x20 | static_cast<unsigned>((song.initial_panning[ch] * 15 + 32) / 64);
}

void put_pattern(Bytes& out, const Song& song, const Pattern& pattern) {
    const std::size_t start = out.size();
    put_le16(out, 0); // the packed length, including these two bytes
    for (int row = 0; row < rows_per_pattern; ++row) {
        for (int ch = 0; ch < song.channels; ++ch) {
            const Cell& c = pattern.cells[static_cast<std::size_t>(row) * song.channels + ch];
            const bool note = c.note != no_note || c.instrument != 0;
            const bool volume = c.volume != no_volume;
            const EffectCode e = effect_code(c, Dialect::scream_tracker_3);
            if (!note && !volume && e.command == 0) continue;
            put_u8(out, static_cast<unsigned>(ch) | (note ? 0x20 : 0) | (volume ? 0x40 : 0) |
                            (e.command ? 0x80 : 0));
            if (note) {
                put_u8(out, note_byte(c.note));
                put_u8(out, c.instrument);
            }
            if (volume) put_u8(out, c.volume);
            if (e.command) {
                put_u8(out, e.command);
                put_u8(out, e.param);
            }
        }
        put_u8(out, 0); // end of row
    }
    set_le16(out, start, static_cast<unsigned>(out.size() - start));
    pad_to_multiple(out, 16);
}

void put_sample_header(Bytes& out, const Sample& s) {
    const bool empty = s.pcm.empty();
    put_u8(out, empty ? 0 : 1); // 1 = a sampled instrument
    put_text(out, s.name, 12, 0);
    put_zeros(out, 3); // memory segment: patched once the data's place is known
    put_le32(out, static_cast<std::uint32_t>(s.pcm.size()));
    put_le32(out, loops(s) ? static_cast<std::uint32_t>(s.loop_start) : 0);
    put_le32(out, loops(s) ? static_cast<std::uint32_t>(s.loop_end) : 0);
    put_u8(out, static_cast<unsigned>(s.volume));
    put_u8(out, 0);
    put_u8(out, 0);                            // not packed
    put_u8(out, (loops(s) ? 0x01 : 0) | 0x04); // 16-bit
    put_le32(out, static_cast<std::uint32_t>(s.c5_speed));
    put_zeros(out, 12);
    put_text(out, s.name, 28, 1);
    for (char c : std::string("SCRS"))
        put_u8(out, static_cast<unsigned char>(c));
}

} // namespace

std::vector<std::uint8_t> write_s3m(const Song& song, std::string* error) {
    if (!check_song(song, s3m_limits, error)) return {};
    const std::size_t orders = song.order.size() + song.order.size() % 2;
    const std::size_t samples = song.samples.size(), patterns = song.patterns.size();

    Bytes out;
    put_text(out, song.title, 28, 1);
    put_u8(out, 0x1A);
    put_u8(out, 16); // a module
    put_zeros(out, 2);
    put_le16(out, static_cast<unsigned>(orders));
    put_le16(out, static_cast<unsigned>(samples));
    put_le16(out, static_cast<unsigned>(patterns));
    put_le16(out, 0);      // flags
    put_le16(out, 0x1320); // made with Scream Tracker 3.20
    put_le16(out, 2);      // sample data unsigned
    for (char c : std::string("SCRM"))
        put_u8(out, static_cast<unsigned char>(c));
    put_u8(out, static_cast<unsigned>(song.global_volume));
    put_u8(out, static_cast<unsigned>(song.initial_speed));
    put_u8(out, static_cast<unsigned>(song.initial_tempo));
    put_u8(out, 0x80 | static_cast<unsigned>(std::min(127, std::max(16, song.mixing_volume))));
    put_u8(out, 0);   // no click removal channels
    put_u8(out, 252); // the panning table below is to be read
    put_zeros(out, 8 + 2);
    for (int ch = 0; ch < s3m_channel_slots; ++ch)
        put_u8(out, ch < song.channels ? channel_code(ch) : 255);
    for (std::size_t i = 0; i < orders; ++i)
        put_u8(out, i < song.order.size() ? static_cast<unsigned>(song.order[i]) : 255);
    const std::size_t sample_pointers = out.size();
    put_zeros(out, 2 * samples);
    const std::size_t pattern_pointers = out.size();
    put_zeros(out, 2 * patterns);
    for (int ch = 0; ch < s3m_channel_slots; ++ch)
        put_u8(out, ch < song.channels ? pan_entry(song, ch) : 0);
    pad_to_multiple(out, 16);

    std::vector<std::size_t> sample_headers;
    for (std::size_t i = 0; i < samples; ++i) {
        sample_headers.push_back(out.size());
        set_le16(out, sample_pointers + 2 * i, static_cast<unsigned>(out.size() / 16));
        put_sample_header(out, song.samples[i]);
    }
    for (std::size_t i = 0; i < patterns; ++i) {
        if (out.size() / 16 > 0xFFFF)
            return refuse(error, "the patterns reach past the 1 MiB a Scream Tracker 3 "
                                 "parapointer can address");
        set_le16(out, pattern_pointers + 2 * i, static_cast<unsigned>(out.size() / 16));
        put_pattern(out, song, song.patterns[i]);
    }
    for (std::size_t i = 0; i < samples; ++i) {
        const Sample& s = song.samples[i];
        if (s.pcm.empty()) continue;
        const std::size_t segment = out.size() / 16;
        if (segment > 0xFFFFFF)
            return refuse(error, "the sample data reach past what a Scream Tracker 3 "
                                 "parapointer can address");
        out[sample_headers[i] + 0x0D] = static_cast<std::uint8_t>(segment >> 16);
        set_le16(out, sample_headers[i] + 0x0E, static_cast<unsigned>(segment & 0xFFFF));
        for (std::int16_t v : s.pcm)
            put_le16(out, static_cast<unsigned>(v + 0x8000));
        pad_to_multiple(out, 16);
    }
    return out;
}

} // namespace assetgen
