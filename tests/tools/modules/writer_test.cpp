// SPDX-License-Identifier: MIT
// Checks of the ProTracker, Scream Tracker 3 and Impulse Tracker writers on small songs made
// here: the files' structure, what openmpt123, xmp and SDL_mixer make of them (length,
// pitch, sound) and the songs each format refuses.
#include "module_probe.h"
#include "modules/song.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

namespace probe {
void PrintTo(Player player, std::ostream* os) {
    *os << player_name(player);
}
} // namespace probe

namespace {

using assetgen::Cell;
using assetgen::Effect;
using assetgen::Sample;
using assetgen::Song;
using Bytes = std::vector<std::uint8_t>;

enum class Format { mod, s3m, it };

struct FormatInfo {
    const char* name;
    Bytes (*write)(const Song&, std::string*);
};

FormatInfo format_info(Format f) {
    switch (f) {
    case Format::mod:
        return {"mod", assetgen::write_mod};
    case Format::s3m:
        return {"s3m", assetgen::write_s3m};
    case Format::it:
        break;
    }
    return {"it", assetgen::write_it};
}

void PrintTo(Format f, std::ostream* os) {
    *os << format_info(f).name;
}

const Format all_formats[] = {Format::mod, Format::s3m, Format::it};
const probe::Player all_players[] = {probe::Player::openmpt, probe::Player::xmp};

// Readers of the fields the layout tests look at.
unsigned le16(const Bytes& b, std::size_t at) {
    return b.at(at) | b.at(at + 1) << 8;
}
unsigned be16(const Bytes& b, std::size_t at) {
    return b.at(at) << 8 | b.at(at + 1);
}
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}
std::string text(const Bytes& b, std::size_t at, std::size_t n) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

// The sine is 32 frames a cycle, two cycles looped: at note 60 it sounds at c5_speed / 32.
constexpr int sine_period = 32;

Sample sine_sample(int c5_speed) {
    Sample s;
    s.name = "sine";
    for (int i = 0; i < 2 * sine_period; ++i)
        s.pcm.push_back(
            static_cast<std::int16_t>(std::lround(20000 * std::sin(2 * M_PI * i / sine_period))));
    s.c5_speed = c5_speed;
    s.loop_start = 0;
    s.loop_end = 2 * sine_period;
    return s;
}

// A one-shot with an odd number of frames, which ProTracker must pad to whole words.
Sample pluck_sample() {
    Sample s;
    s.name = "pluck";
    s.volume = 50;
    s.finetune = -3;
    for (int i = 0; i < 3001; ++i)
        s.pcm.push_back(static_cast<std::int16_t>(
            std::lround(24000 * std::exp(-i / 900.0) * std::sin(2 * M_PI * i / 40.0))));
    return s;
}

Song blank_song(int channels) {
    Song song;
    song.title = "probe";
    song.channels = channels;
    song.patterns.resize(1);
    song.patterns[0].cells.resize(static_cast<std::size_t>(assetgen::rows_per_pattern) * channels);
    song.order = {0};
    return song;
}

Cell note(int n, int instrument, Effect effect = Effect::none, int param = 0) {
    Cell c;
    c.note = static_cast<std::uint8_t>(n);
    c.instrument = static_cast<std::uint8_t>(instrument);
    c.effect = effect;
    c.param = static_cast<std::uint8_t>(param);
    return c;
}

Cell effect(Effect e, int param) {
    return note(assetgen::no_note, 0, e, param);
}

// Two sine notes on one channel, each held for half a pattern at speed 6, tempo 125: 7.68 s
// in all. The second names the same instrument, which Impulse Tracker packs as "as before".
constexpr double tone_seconds = 64 * 6 * 2.5 / 125;

Song tone_song(int first, int second, int c5_speed) {
    Song song = blank_song(4);
    song.samples = {sine_sample(c5_speed)};
    song.cell(0, 0, 0) = note(first, 1);
    song.cell(0, 32, 0) = note(second, 1);
    return song;
}

// Two patterns that exercise every effect. The song starts at speed 5, tempo 140; pattern 0
// breaks at its last row to row 16 of pattern 1, which changes the tempo to 100 there, so
// the song lasts 64 rows at 140 and 48 rows at 100.
constexpr double timing_seconds = 64 * 5 * 2.5 / 140 + 48 * 5 * 2.5 / 100;

Song timing_song() {
    Song song = blank_song(4);
    song.initial_speed = 5;
    song.initial_tempo = 140;
    song.samples = {sine_sample(8363), pluck_sample()};
    song.patterns.resize(2, song.patterns[0]);
    song.order = {0, 1};
    Cell first = note(60, 1);
    first.volume = 48;
    song.cell(0, 0, 0) = first;
    song.cell(0, 0, 1) = note(64, 1, Effect::vibrato, 0x46);
    for (int row = 4; row < 64; row += 4) // the same cell again and again
        song.cell(0, row, 2) = note(65, 2);
    song.cell(0, 8, 3) = note(55, 1, Effect::arpeggio, 0x47);
    song.cell(0, 12, 3) = effect(Effect::volume_slide, 0x02);
    song.cell(0, 16, 1) = note(69, 1, Effect::tone_portamento, 0x10);
    song.cell(0, 24, 3) = note(assetgen::note_off, 0);
    song.cell(0, 32, 0) = note(62, 1, Effect::slide_up, 2);
    song.cell(0, 36, 0) = effect(Effect::slide_down, 3);
    song.cell(0, 40, 1) = effect(Effect::panning, 0xC0);
    song.cell(0, 44, 3) = note(72, 2, Effect::sample_offset, 4);
    song.cell(0, 63, 3) = effect(Effect::pattern_break, 16);
    song.cell(1, 16, 0) = effect(Effect::set_tempo, 100);
    song.cell(1, 16, 1) = note(60, 2, Effect::retrigger, 3);
    song.cell(1, 20, 2) = note(64, 2, Effect::note_cut, 3);
    song.cell(1, 24, 3) = note(67, 2, Effect::note_delay, 2);
    song.cell(1, 32, 0) = effect(Effect::set_speed, 5);
    Cell quiet = note(60, 1);
    quiet.volume = 20;
    song.cell(1, 40, 0) = quiet;
    return song;
}

Bytes write(Format f, const Song& song) {
    std::string error;
    Bytes bytes = format_info(f).write(song, &error);
    EXPECT_FALSE(bytes.empty()) << format_info(f).name << ": " << error;
    return bytes;
}

// Writes the song into dir as "song.<ext>" and returns the path.
std::string write_file(Format f, const Song& song, const probe::ScratchDir& dir) {
    const std::string path = dir.path + "song." + format_info(f).name;
    EXPECT_TRUE(probe::write_bytes(path, write(f, song))) << path;
    return path;
}

// --- Layout -------------------------------------------------------------------------------

TEST(ModLayout, HeaderSamplesAndTimingCommandsWhereProTrackerReadsThem) {
    const Song song = timing_song();
    const Bytes b = write(Format::mod, song);
    // Two patterns of 8 channels (the song's 4 and 4 silent), sine, pluck padded to words.
    ASSERT_EQ(b.size(), 1084u + 2 * 2048 + 64 + 3002);
    EXPECT_EQ(text(b, 1080, 4), "8CHN");
    EXPECT_EQ(text(b, 0, 5), "probe");
    EXPECT_EQ(b[950], 2);               // orders
    EXPECT_EQ(be16(b, 20 + 22), 32u);   // sine: 32 words
    EXPECT_EQ(be16(b, 20 + 28), 32u);   // looping all of them
    EXPECT_EQ(be16(b, 50 + 22), 1501u); // pluck: 3001 frames
    EXPECT_EQ(b[50 + 24], 0x0D);        // finetune -3
    EXPECT_EQ(b[50 + 25], 50);          // volume
    EXPECT_EQ(be16(b, 50 + 28), 1u);    // no loop
    auto cell = [&](int pattern, int row, int ch) {
        return 1084u + pattern * 2048u + row * 32u + ch * 4u;
    };
    // The channels the song leaves over are empty, but for the first row's timing.
    for (int pattern = 0; pattern < 2; ++pattern)
        for (int row = pattern == 0 ? 1 : 0; row < 64; ++row)
            for (int ch = 4; ch < 8; ++ch)
                EXPECT_EQ(be16(b, cell(pattern, row, ch)) | be16(b, cell(pattern, row, ch) + 2), 0u)
                    << "pattern " << pattern << " row " << row << " channel " << ch;
    // Speed 5 and tempo 140 set in the first row's free channels.
    EXPECT_EQ(b[cell(0, 0, 2) + 2] & 0x0F, 0xF);
    EXPECT_EQ(b[cell(0, 0, 2) + 3], 5);
    EXPECT_EQ(b[cell(0, 0, 3) + 2] & 0x0F, 0xF);
    EXPECT_EQ(b[cell(0, 0, 3) + 3], 140);
    EXPECT_EQ(b[cell(0, 0, 0) + 2] & 0x0F, 0xC); // volume 48 as C30
    EXPECT_EQ(b[cell(0, 0, 0) + 3], 48);
    EXPECT_EQ(be16(b, cell(0, 0, 0)) & 0x0FFF, 428u); // C-2
    EXPECT_EQ(b[cell(0, 63, 3) + 3], 0x16);           // break to row 16, decimal-coded
    const std::size_t sine_data = 1084 + 2 * 2048;
    EXPECT_EQ(static_cast<std::int8_t>(b[sine_data + 8]), 78); // 20000 in 8 bits
    EXPECT_EQ(b[sine_data + 64], 0);                           // a one-shot starts silent
    EXPECT_EQ(b[sine_data + 65], 0);
}

TEST(S3mLayout, ParapointersLeadToSampleHeadersPatternsAndData) {
    const Song song = timing_song();
    const Bytes b = write(Format::s3m, song);
    ASSERT_GT(b.size(), 0x60u);
    EXPECT_EQ(text(b, 0x2C, 4), "SCRM");
    EXPECT_EQ(b[0x1C], 0x1A);
    EXPECT_EQ(b[0x1D], 16);
    EXPECT_EQ(le16(b, 0x20) % 2, 0u); // the order count is even
    EXPECT_EQ(le16(b, 0x22), 2u);
    EXPECT_EQ(le16(b, 0x24), 2u);
    EXPECT_EQ(le16(b, 0x2A), 2u); // unsigned sample data
    EXPECT_EQ(b[0x31], 5);
    EXPECT_EQ(b[0x32], 140);
    const std::size_t orders = le16(b, 0x20);
    const std::size_t pointers = 0x60 + orders;
    std::size_t end = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        const Sample& s = song.samples[i];
        const std::size_t header = le16(b, pointers + 2 * i) * 16u;
        ASSERT_LT(header + 0x50, b.size());
        EXPECT_EQ(text(b, header + 0x4C, 4), "SCRS");
        EXPECT_EQ(le32(b, header + 0x10), s.pcm.size());
        EXPECT_EQ(b[header + 0x1F], s.loop_end > s.loop_start ? 0x05 : 0x04); // 16-bit, loop
        EXPECT_EQ(le32(b, header + 0x20), static_cast<std::uint32_t>(s.c5_speed));
        const std::size_t data = (b[header + 0x0D] << 16 | le16(b, header + 0x0E)) * 16u;
        ASSERT_LE(data + 2 * s.pcm.size(), b.size());
        EXPECT_EQ(le16(b, data + 16), static_cast<unsigned>(s.pcm[8] + 0x8000));
        end = std::max(end, data + 2 * s.pcm.size());
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t pattern = le16(b, pointers + 4 + 2 * i) * 16u;
        ASSERT_LT(pattern + 2, b.size());
        EXPECT_LT(pattern + le16(b, pattern), b.size());
        EXPECT_GE(le16(b, pattern), 2u + 64u); // at least every row's end byte
    }
    EXPECT_EQ((end + 15) / 16 * 16, b.size());
}

TEST(ItLayout, OffsetsLeadToSampleHeadersPatternsAndData) {
    const Song song = timing_song();
    const Bytes b = write(Format::it, song);
    ASSERT_GT(b.size(), 0xC0u);
    EXPECT_EQ(text(b, 0, 4), "IMPM");
    EXPECT_EQ(le16(b, 0x20), 3u); // two orders and the end marker
    EXPECT_EQ(le16(b, 0x22), 0u); // no instruments
    EXPECT_EQ(le16(b, 0x24), 2u);
    EXPECT_EQ(le16(b, 0x26), 2u);
    EXPECT_EQ(le16(b, 0x2C) & 0x04, 0u); // sample mode
    EXPECT_EQ(b[0x32], 5);
    EXPECT_EQ(b[0x33], 140);
    EXPECT_EQ(b[0xC0 + 2], 255);
    EXPECT_EQ(b[0x40 + 4], 32 | 128); // channel 5 is off
    const std::size_t samples = 0xC0 + 3, patterns = samples + 8;
    std::size_t end = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        const Sample& s = song.samples[i];
        const std::size_t header = le32(b, samples + 4 * i);
        ASSERT_LT(header + 0x50, b.size());
        EXPECT_EQ(text(b, header, 4), "IMPS");
        EXPECT_EQ(b[header + 0x12] & 0x03, 0x03); // present, 16-bit
        EXPECT_EQ(le32(b, header + 0x30), s.pcm.size());
        EXPECT_EQ(le32(b, header + 0x3C), static_cast<std::uint32_t>(s.c5_speed));
        const std::size_t data = le32(b, header + 0x48);
        ASSERT_LE(data + 2 * s.pcm.size(), b.size());
        EXPECT_EQ(static_cast<std::int16_t>(le16(b, data + 16)), s.pcm[8]);
        end = std::max(end, data + 2 * s.pcm.size());
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t pattern = le32(b, patterns + 4 * i);
        EXPECT_EQ(le16(b, pattern + 2), 64u);
        EXPECT_LE(pattern + 8 + le16(b, pattern), b.size());
    }
    EXPECT_EQ(end, b.size());
}

// Impulse Tracker packs a cell that repeats a channel's last note, instrument, volume or
// effect with "as before" bits; a slip there shifts every later byte of the pattern. Unpack
// both patterns as the format describes it and compare them with the song, cell by cell.
TEST(ItLayout, PackedPatternsUnpackToTheSongsCells) {
    const Song song = timing_song();
    const Bytes b = write(Format::it, song);
    const std::size_t pattern_offsets = 0xC0 + 3 + 4 * 2;
    for (int p = 0; p < 2; ++p) {
        std::size_t at = le32(b, pattern_offsets + 4 * p) + 8;
        const std::size_t end = at + le16(b, at - 8);
        int mask[64] = {}, last[64][4] = {};
        for (int row = 0; row < 64; ++row) {
            int got[4][4] = {}; // per channel: note + 1, instrument, volume + 1, command
            while (at < end && b[at] != 0) {
                const int marker = b[at++], ch = (marker - 1) & 63;
                if (marker & 0x80) mask[ch] = b[at++];
                ASSERT_LT(ch, 4);
                const int m = mask[ch];
                if (m & 0x01) last[ch][0] = b[at++] + 1;
                if (m & 0x02) last[ch][1] = b[at++];
                if (m & 0x04) last[ch][2] = b[at++] + 1;
                if (m & 0x08) last[ch][3] = b[at++], at++;
                for (int field = 0; field < 4; ++field)
                    if (m & (0x11 << field)) got[ch][field] = last[ch][field];
            }
            ASSERT_LT(at, end) << "pattern " << p << " ends before row " << row;
            ++at; // end of row
            for (int ch = 0; ch < 4; ++ch) {
                const Cell& c = song.patterns[p].cells[static_cast<std::size_t>(row) * 4 + ch];
                const int note = c.note == assetgen::no_note    ? 0
                                 : c.note == assetgen::note_off ? 254 + 1
                                                                : c.note + 1;
                SCOPED_TRACE("pattern " + std::to_string(p) + " row " + std::to_string(row) +
                             " channel " + std::to_string(ch));
                EXPECT_EQ(got[ch][0], note);
                EXPECT_EQ(got[ch][1], c.instrument);
                EXPECT_EQ(got[ch][2], c.volume == assetgen::no_volume ? 0 : c.volume + 1);
                EXPECT_EQ(got[ch][3] != 0, c.effect != Effect::none);
            }
        }
        EXPECT_EQ(at, end);
    }
}

// --- Players ------------------------------------------------------------------------------

class Players : public ::testing::TestWithParam<std::tuple<Format, probe::Player>> {};

TEST_P(Players, PlayEveryEffectForTheLengthWritten) {
    const auto [format, player] = GetParam();
    probe::ScratchDir dir;
    const probe::Rendering r = probe::render(player, write_file(format, timing_song(), dir));
    ASSERT_EQ(r.failure, "");
    EXPECT_NEAR(r.audio.seconds(), timing_seconds, 0.25);
    EXPECT_GT(probe::rms(r.audio), 0.01);
    // Still sounding in the second pattern, after the break and the tempo change.
    const std::size_t late = static_cast<std::size_t>((timing_seconds - 1.5) * r.audio.rate);
    EXPECT_GT(probe::rms(r.audio.samples, late, late + r.audio.rate / 2), 0.003);
}

INSTANTIATE_TEST_SUITE_P(Writers, Players,
                         ::testing::Combine(::testing::ValuesIn(all_formats),
                                            ::testing::ValuesIn(all_players)),
                         [](const auto& info) {
                             return std::string(format_info(std::get<0>(info.param)).name) + "_" +
                                    (std::get<1>(info.param) == probe::Player::openmpt ? "openmpt"
                                                                                       : "xmp");
                         });

// A note at either end of each format's range, then one a fifth inside it, with rates
// that keep the tones audible.
struct Tone {
    Format format;
    int first, second;
    int c5_speed;
};

const Tone tones[] = {
    {Format::mod, 48, 55, 8363},   {Format::mod, 83, 76, 8363}, {Format::s3m, 12, 19, 65535},
    {Format::s3m, 107, 100, 8363}, {Format::it, 0, 7, 200000},  {Format::it, 119, 112, 1000},
};

double expected_frequency(Format format, int n, int c5_speed) {
    // ProTracker has no rate field: C-2 plays at 8363 Hz.
    const int rate = format == Format::mod ? 8363 : c5_speed;
    return rate / static_cast<double>(sine_period) * std::pow(2.0, (n - 60) / 12.0);
}

std::string tone_name(const Tone& t) {
    return std::string(format_info(t.format).name) + "_note" + std::to_string(t.first);
}

void PrintTo(const Tone& t, std::ostream* os) {
    *os << tone_name(t);
}

class Pitch : public ::testing::TestWithParam<std::tuple<Tone, probe::Player>> {};

TEST_P(Pitch, NoteSoundsAtThePitchWritten) {
    const auto [tone, player] = GetParam();
    probe::ScratchDir dir;
    const probe::Rendering r = probe::render(
        player, write_file(tone.format, tone_song(tone.first, tone.second, tone.c5_speed), dir));
    ASSERT_EQ(r.failure, "");
    EXPECT_NEAR(r.audio.seconds(), tone_seconds, 0.25);
    // Within 2%: Amiga players use the PAL clock, 0.9% below 8363 Hz.
    const double first = expected_frequency(tone.format, tone.first, tone.c5_speed);
    EXPECT_NEAR(probe::frequency(r.audio, 0.5, 3.5), first, first * 0.02);
    const double second = expected_frequency(tone.format, tone.second, tone.c5_speed);
    EXPECT_NEAR(probe::frequency(r.audio, 4.3, 7.3), second, second * 0.02);
}

INSTANTIATE_TEST_SUITE_P(Writers, Pitch,
                         ::testing::Combine(::testing::ValuesIn(tones),
                                            ::testing::ValuesIn(all_players)),
                         [](const auto& info) {
                             return tone_name(std::get<0>(info.param)) + "_" +
                                    (std::get<1>(info.param) == probe::Player::openmpt ? "openmpt"
                                                                                       : "xmp");
                         });

// --- SDL_mixer ----------------------------------------------------------------------------

class Mixer : public ::testing::TestWithParam<Format> {};

TEST_P(Mixer, LoadsAndPlaysUnderTheDummyDriver) {
    probe::ScratchDir dir;
    EXPECT_EQ(probe::mixer_plays(write_file(GetParam(), timing_song(), dir), 200), "");
}

// The disk driver's rate is its own, so the pitch is checked by the number of cycles the
// held note makes before the song ends: frequency times length, whatever the rate.
TEST_P(Mixer, HeldNoteMakesTheCyclesWritten) {
    const Format format = GetParam();
    probe::ScratchDir dir;
    const probe::MixerRendering r =
        probe::mixer_render(write_file(format, tone_song(67, 74, 8363), dir), 20000);
    ASSERT_EQ(r.failure, "");
    ASSERT_TRUE(r.finished);
    const double want =
        (expected_frequency(format, 67, 8363) + expected_frequency(format, 74, 8363)) *
        tone_seconds / 2;
    EXPECT_NEAR(probe::periods(r.left, 0, r.left.size()).count, want, want * 0.02);
}

INSTANTIATE_TEST_SUITE_P(Writers, Mixer, ::testing::ValuesIn(all_formats), [](const auto& info) {
    return std::string(format_info(info.param).name);
});

// --- Refusals -----------------------------------------------------------------------------

struct Refusal {
    const char* name;
    Format format;
    std::function<void(Song&)> spoil;
    const char* says; // a part of the message
};

const Refusal refusals[] = {
    {"mod_note_below_c1", Format::mod, [](Song& s) { s.cell(0, 0, 0).note = 47; }, "note 47"},
    {"mod_note_above_b3", Format::mod, [](Song& s) { s.cell(0, 0, 0).note = 84; }, "note 84"},
    {"mod_five_channels", Format::mod,
     [](Song& s) {
         s = blank_song(5);
         s.samples = {sine_sample(8363)};
     },
     "5 channels"},
    {"mod_32_samples", Format::mod, [](Song& s) { s.samples.resize(32, s.samples[0]); },
     "32 samples"},
    {"mod_sample_too_long", Format::mod, [](Song& s) { s.samples[0].pcm.resize(131072); },
     "131072"},
    {"mod_odd_loop", Format::mod, [](Song& s) { s.samples[0].loop_start = 3; }, "even"},
    {"mod_volume_beside_effect", Format::mod,
     [](Song& s) {
         s.cell(0, 5, 0) = effect(Effect::vibrato, 0x34);
         s.cell(0, 5, 0).volume = 10;
     },
     "effect column"},
    {"mod_speed_above_31", Format::mod, [](Song& s) { s.initial_speed = 32; }, "speed"},
    {"s3m_note_above_b7", Format::s3m, [](Song& s) { s.cell(0, 0, 0).note = 108; }, "note 108"},
    {"s3m_17_channels", Format::s3m, [](Song& s) { s = blank_song(17); }, "17 channels"},
    {"it_note_above_b9", Format::it, [](Song& s) { s.cell(0, 0, 0).note = 120; }, "note 120"},
    {"it_100_samples", Format::it, [](Song& s) { s.samples.resize(100, s.samples[0]); },
     "100 samples"},
    {"it_missing_pattern", Format::it, [](Song& s) { s.order.push_back(1); }, "pattern 1"},
    {"s3m_unknown_instrument", Format::s3m, [](Song& s) { s.cell(0, 3, 1).instrument = 2; },
     "instrument 2"},
    {"it_break_past_end", Format::it,
     [](Song& s) { s.cell(0, 3, 1) = effect(Effect::pattern_break, 64); }, "row"},
    {"s3m_loop_past_end", Format::s3m, [](Song& s) { s.samples[0].loop_end = 65; }, "outside"},
    {"it_short_pattern", Format::it, [](Song& s) { s.patterns[0].cells.pop_back(); }, "cells"},
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, SongThatDoesNotFitGivesAnError) {
    const Refusal& r = GetParam();
    Song song = tone_song(60, 62, 8363);
    std::string error;
    ASSERT_FALSE(format_info(r.format).write(song, &error).empty())
        << "the fixture fits: " << error;
    r.spoil(song);
    error.clear();
    EXPECT_TRUE(format_info(r.format).write(song, &error).empty());
    EXPECT_NE(error.find(r.says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Writers, Refusals, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
