// SPDX-License-Identifier: MIT
// The music text format: cells of a good piece, messages for malformed ones, playing time,
// and the pitch and loop of a synthesised tone.
#include <gtest/gtest.h>

#include <cmath>

#include "music/score.h"
#include "music/text.h"

namespace assetgen {
namespace {

// Feeds small texts written in the tests to the recipe parser, the piece parser and the
// synthesiser, and compares the results with values worked out by hand. Piece tests go through
// parse(), which puts a fixed header before the body and supplies these three recipes. Timing
// tests skip the text and build a Song directly with timed_song(). Instrument tests synthesise
// samples and measure loop, pitch and peak in the PCM data, using period_of() where the pitch has
// to be found from the sound.
const char* const recipes_text = R"(
recipe sine tone wave=sine root=A4 cycles=16 attack=0.001 decay=0.1 sustain=0.8 length=0.05
recipe low tone wave=saw root=C2 cycles=4 length=0.05
recipe drum kick length=0.05 play=72
)";

// Parses the recipes anew on each call. It uses EXPECT because the ASSERT macros return without a
// value and so cannot be used in a function that returns one.
std::vector<InstrumentRecipe> test_recipes() {
    std::vector<InstrumentRecipe> recipes;
    std::string error;
    EXPECT_TRUE(parse_recipes(recipes_text, "r.txt", &recipes, &error)) << error;
    return recipes;
}

const char* const header = "format mod\nchannels 4\n"
                           "instrument lead sine\ninstrument bass low\ninstrument kick drum\n";

bool parse(const std::string& body, Piece* piece, std::string* error) {
    return parse_piece(header + body, "p.txt", test_recipes(), piece, error);
}

TEST(MusicText, PhrasesBecomeCellsWithPitchInstrumentVolumeAndEffects) {
    Piece piece;
    std::string error;
    // The phrase tune fills seven rows: A4 on 0 to 2, C#5 on 3, the note-off on 4, the rest on 5
    // and B4 on 6. On channel 1, r*2 then takes rows 7 and 8, and the second copy starts on row 9.
    ASSERT_TRUE(parse("phrase tune lead vol=40\n"
                      "    A4*3~34 C#5:20 ^ r B4:64/EC2\n"
                      "phrase low bass\n"
                      "    C2 C3*2\n"
                      "phrase beat\n"
                      "    kick kick:10\n"
                      "pattern one length=32\n"
                      "    1: tune  r*2 tune+12\n"
                      "    2: low-5*2\n"
                      "    3: beat-7\n"
                      "order one one\n",
                      &piece, &error))
        << error;
    Song& s = piece.song;
    ASSERT_EQ(s.patterns.size(), 1u);
    // Naming a pattern twice in the order refers to the same pattern and does not make a copy.
    EXPECT_EQ(s.order, (std::vector<int>{0, 0}));
    // A4 on a sample whose root is A4 is note 60; the held rows carry the vibrato.
    EXPECT_EQ(s.cell(0, 0, 0).note, 60);
    // The phrase's vol=40 goes into the cell of the note itself, which leaves no room there for
    // the vibrato, so the effect starts on the next row.
    EXPECT_EQ(s.cell(0, 0, 0).instrument, 1);
    EXPECT_EQ(s.cell(0, 0, 0).volume, 40);
    EXPECT_EQ(s.cell(0, 0, 0).effect, Effect::none);
    for (int row : {1, 2}) {
        EXPECT_EQ(s.cell(0, row, 0).note, no_note);
        EXPECT_EQ(s.cell(0, row, 0).effect, Effect::vibrato);
        EXPECT_EQ(s.cell(0, row, 0).param, 0x34);
    }
    // C#5 is four semitones above the A4 root, so 60 + 4.
    EXPECT_EQ(s.cell(0, 3, 0).note, 64); // C#5, an own volume
    EXPECT_EQ(s.cell(0, 3, 0).volume, 20);
    EXPECT_EQ(s.cell(0, 4, 0).note, note_off);
    EXPECT_EQ(s.cell(0, 5, 0).note, no_note);
    // B4 is two semitones above the root, and EC2 becomes a note cut with parameter 2.
    EXPECT_EQ(s.cell(0, 6, 0).note, 62);
    EXPECT_EQ(s.cell(0, 6, 0).effect, Effect::note_cut);
    EXPECT_EQ(s.cell(0, 6, 0).param, 2);
    // ProTracker has one effect column: the sample's own volume of 64 is left implicit.
    EXPECT_EQ(s.cell(0, 6, 0).volume, no_volume);
    // Two rows of rest, then the phrase an octave up: rows 9 and 12.
    EXPECT_EQ(s.cell(0, 8, 0).note, no_note);
    EXPECT_EQ(s.cell(0, 9, 0).note, 72);
    EXPECT_EQ(s.cell(0, 12, 0).note, 76);
    // C2 on a C2 sample, transposed down a fourth and played twice.
    EXPECT_EQ(s.cell(0, 0, 1).note, 55);
    EXPECT_EQ(s.cell(0, 0, 1).instrument, 2);
    // C3 is an octave above the root, so 60 + 12 - 5 = 67. It holds rows 1 and 2, which puts the
    // repeat of the phrase on row 3.
    EXPECT_EQ(s.cell(0, 1, 1).note, 67);
    EXPECT_EQ(s.cell(0, 3, 1).note, 55);
    // Drums keep their note whatever the transposition.
    EXPECT_EQ(s.cell(0, 0, 2).note, 72);
    EXPECT_EQ(s.cell(0, 0, 2).instrument, 3);
    EXPECT_EQ(s.cell(0, 1, 2).volume, 10);
    // length=32 ends the pattern with a break on row 31, on the first free channel.
    EXPECT_EQ(s.cell(0, 31, 0).effect, Effect::pattern_break);
    // Parameter 0 makes the next pattern start at its first row. One break serves the whole
    // pattern, so the other channels carry none.
    EXPECT_EQ(s.cell(0, 31, 0).param, 0);
    EXPECT_EQ(s.cell(0, 31, 1).effect, Effect::none);
}

TEST(MusicText, AccentSoftensNotesBetweenTheBeatsWherePlaced) {
    Piece piece;
    std::string error;
    // An instrument declared after the phrase leaves the phrase's instrument as it was.
    ASSERT_TRUE(parse("phrase p lead vol=40 accent=8\n"
                      "    A4 A4 A4 A4 A4:50 A4:50\n"
                      "instrument late1 sine\ninstrument late2 low\ninstrument late3 drum\n"
                      "pattern a\n"
                      "    1: r p\n"
                      "order a\n",
                      &piece, &error))
        << error;
    // The accent goes by the row in the pattern, not in the phrase, which the leading rest moves
    // to row 1. Row 4 is on a beat and keeps 40, row 2 is halfway and loses half of the 8, and odd
    // rows lose all of it. A note with a volume of its own, like the two at 50, is not softened.
    const int expected[] = {32, 36, 32, 40, 50, 50}; // rows 1 to 6
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(piece.song.cell(0, row, 0).volume, expected[row - 1]) << "row " << row;
        EXPECT_EQ(piece.song.cell(0, row, 0).instrument, 1) << "row " << row;
    }
}

// A malformed body and the error it must give: the message starts with where and contains says,
// while what only labels a test failure.
struct BadPiece {
    const char* what;
    const char* body; // follows the 5-line header
    const char* where;
    const char* says;
};

TEST(MusicText, MalformedPiecesAreRejectedNamingTheLine) {
    const BadPiece cases[] = {
        {"bad note name", "phrase p lead\n    A4 H4\n", "p.txt:7:", "H4"},
        {"sharp past the octave", "phrase p lead\n    A4 C#10\n", "p.txt:7:", "C#10"},
        {"unknown instrument", "phrase p lead\n    A4@flute\n", "p.txt:7:", "flute"},
        {"unknown phrase instrument", "phrase p organ\n    A4\n", "p.txt:6:", "organ"},
        {"channel runs past the pattern", "phrase p lead\n    A4*40\npattern a\n    1: p p\n",
         "p.txt:9:", "past row 64"},
        {"channel past the width", "phrase p lead\n    A4\npattern a\n    5: p\n",
         "p.txt:9:", "channel 5"},
        {"order names a missing pattern", "phrase p lead\n    A4\npattern a\n    1: p\norder a b\n",
         "p.txt:10:", "missing pattern b"},
        {"note out of the MOD range", "phrase p lead\n    A4\npattern a\n    1: p+24\n",
         "p.txt:7:", "range"},
        {"volume and effect in one MOD cell", "phrase p lead\n    A4:20/401\npattern a\n    1: p\n",
         "p.txt:7:", "not both"},
        {"bad effect", "phrase p lead\n    A4/Z01\n", "p.txt:7:", "effect"},
        {"pitch on a drum", "phrase p kick\n    A4\n", "p.txt:7:", "pitched"},
        {"unknown statement", "tempi 120\n", "p.txt:6:", "tempi"},
        {"no order", "phrase p lead\n    A4\npattern a\n    1: p\n", "p.txt:", "order"},
    };
    for (const BadPiece& c : cases) {
        Piece piece;
        std::string error;
        EXPECT_FALSE(parse(c.body, &piece, &error)) << c.what;
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the given text.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

TEST(MusicText, PitchNames) {
    // These are MIDI numbers, 12 * (octave + 1) plus the step within the octave, not the notes
    // stored in cells, which depend on the sample's root. An accidental may cross the octave: B#3
    // is 59 + 1 = 60.
    const std::pair<const char*, int> good[] = {{"C4", 60},  {"C-4", 60}, {"A4", 69}, {"F#2", 42},
                                                {"Bb3", 58}, {"B#3", 60}, {"C0", 12}};
    for (const auto& g : good) {
        int midi = -1;
        EXPECT_TRUE(parse_pitch(g.first, &midi)) << g.first;
        EXPECT_EQ(midi, g.second) << g.first;
    }
    // Letters must be capitals, and exactly one octave digit must follow, with nothing before or
    // after the name.
    for (const char* bad : {"H4", "c4", "C", "C#", "C44", "Cx4", "4C", ""}) {
        int midi = -1;
        EXPECT_FALSE(parse_pitch(bad, &midi)) << bad;
    }
}

// A song of n patterns, one channel, with the given effects placed at (pattern, row).
struct Placed {
    int pattern, row;
    Effect effect;
    int param;
};
Song timed_song(int patterns, std::vector<int> order, std::vector<Placed> effects) {
    Song s;
    s.channels = 1;
    s.initial_speed = 6;
    s.initial_tempo = 125; // a row lasts 6 * 2.5 / 125 = 0.12 s
    // With one channel, a pattern needs just one cell per row.
    s.patterns.assign(patterns, Pattern{std::vector<Cell>(rows_per_pattern)});
    s.order = std::move(order);
    for (const Placed& p : effects) {
        s.cell(p.pattern, p.row, 0).effect = p.effect;
        s.cell(p.pattern, p.row, 0).param = static_cast<std::uint8_t>(p.param);
    }
    return s;
}

TEST(MusicTiming, FollowsSpeedTempoBreaksAndJumps) {
    struct Case {
        const char* what;
        Song song;
        double seconds;
    };
    // A row lasts speed * 2.5 / tempo seconds, so speed 3 or tempo 250 halves it to 0.06. A change
    // already counts for the row it stands on and carries over into later patterns. A row with a
    // break or jump is still played in full: a break on row 15 gives 16 rows, then rows 8 to 63 of
    // the next pattern give 56. A jump back to an earlier position ends the count instead of
    // looping for ever.
    const Case cases[] = {
        {"plain", timed_song(2, {0, 1, 0}, {}), 3 * 64 * 0.12},
        {"speed 3 from row 32", timed_song(1, {0}, {{0, 32, Effect::set_speed, 3}}),
         32 * 0.12 + 32 * 0.06},
        {"tempo 250 on row 0 carries on", timed_song(2, {0, 1}, {{0, 0, Effect::set_tempo, 250}}),
         128 * 0.06},
        {"break after row 15 into row 8",
         timed_song(2, {0, 1}, {{0, 15, Effect::pattern_break, 8}}), 16 * 0.12 + 56 * 0.12},
        {"jump forward skips", timed_song(3, {0, 1, 2}, {{0, 63, Effect::position_jump, 2}}),
         128 * 0.12},
        {"jump back ends the song", timed_song(2, {0, 1, 1}, {{1, 31, Effect::position_jump, 0}}),
         (64 + 32) * 0.12},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(song_seconds(c.song), c.seconds, 1e-9) << c.what;
}

TEST(MusicInstruments, ToneLoopHoldsWholeCyclesAtTheRootPitch) {
    const std::vector<InstrumentRecipe> recipes = test_recipes();
    Sample s;
    std::string error;
    ASSERT_TRUE(synthesize(recipes[0], &s, &error)) << error;
    // Both checks are fatal because the code below indexes the PCM data with these bounds.
    ASSERT_GT(s.loop_end, s.loop_start);
    ASSERT_LE(static_cast<std::size_t>(s.loop_end), s.pcm.size());
    EXPECT_EQ(s.loop_start % 2, 0);
    EXPECT_EQ((s.loop_end - s.loop_start) % 2, 0);
    // 16 cycles of A4 at the note-60 rate.
    const double expected = 16 * note60_rate / 440.0;
    // Rounding to an even number of samples can move the length by up to one sample.
    EXPECT_NEAR(s.loop_end - s.loop_start, expected, 1.0);
    // A sine crosses zero upwards once per cycle, so the crossings count the cycles. The pair
    // across the wrap is added after the loop, because a crossing between the last and first
    // samples would otherwise be missed.
    int rising = 0;
    for (int i = s.loop_start + 1; i < s.loop_end; ++i)
        rising += s.pcm[i - 1] < 0 && s.pcm[i] >= 0;
    rising += s.pcm[s.loop_end - 1] < 0 && s.pcm[s.loop_start] >= 0;
    EXPECT_EQ(rising, 16);
    // The loop starts at a rising zero crossing and wraps around without a jump.
    const int step = static_cast<int>(0.97 * 32767 * 2 * 3.1416 * 440 / note60_rate) + 64;
    EXPECT_LT(std::abs(s.pcm[s.loop_start]), step);
    EXPECT_LT(std::abs(s.pcm[s.loop_start] - s.pcm[s.loop_end - 1]), step);
    int peak = 0;
    for (std::int16_t v : s.pcm)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 30000);
}

// The lag, in samples, at which the sound best matches itself, searched around a guess.
double period_of(const std::vector<std::int16_t>& pcm, int from, int span, double guess) {
    double best = -1e300;
    int best_lag = 0;
    // The range stops well short of half and twice the guess, where a periodic sound could match
    // itself as well and give a pitch an octave off. The caller must make sure that from + span
    // plus the longest lag stays inside pcm.
    for (int lag = static_cast<int>(guess * 0.7); lag <= static_cast<int>(guess * 1.3); ++lag) {
        double sum = 0;
        for (int i = from; i < from + span; ++i)
            sum += static_cast<double>(pcm[i]) * pcm[i + lag];
        if (sum > best) {
            best = sum;
            best_lag = lag;
        }
    }
    return best_lag;
}

TEST(MusicInstruments, EveryKindSoundsAtItsRoot) {
    const char* const text = R"(
recipe saw tone wave=saw voices=3 root=E3 cycles=64 cutoff=1500 length=0.1
recipe pulse tone wave=pulse duty=0.25 root=G3 cycles=16 length=0.1
recipe string pluck root=A3 length=0.5
recipe low pluck root=D2 length=0.6
)";
    std::vector<InstrumentRecipe> recipes;
    std::string error;
    ASSERT_TRUE(parse_recipes(text, "r.txt", &recipes, &error)) << error;
    // The frequencies of E3, G3, A3 and D2 with A4 at 440 Hz, in the order of the recipes above,
    // since both are read with the same index.
    const double hz[] = {164.81, 196.0, 220.0, 73.42};
    for (std::size_t k = 0; k < recipes.size(); ++k) {
        Sample s;
        ASSERT_TRUE(synthesize(recipes[k], &s, &error)) << error;
        const double expected = note60_rate / hz[k];
        // Measuring a quarter of the way in keeps clear of the onset.
        const int from = static_cast<int>(s.pcm.size() / 4);
        // Keeps period_of inside the sample: it reads 600 values from this point, each paired with
        // one up to 1.3 periods later.
        ASSERT_LT(from + 600 + expected * 1.3, s.pcm.size());
        // Within a period's rounding: 1% is about a sixth of a semitone.
        EXPECT_NEAR(period_of(s.pcm, from, 600, expected), expected, expected * 0.01 + 0.5)
            << recipes[k].name;
    }
}

TEST(MusicInstruments, RecipeMistakesAreRejected) {
    const char* const bad[] = {
        "recipe a tone wave=saw cutof=300\n",   // misspelt setting
        "recipe a tone wave=sawtooth\n",        // unknown wave
        "recipe a tone length=0.1 sweep=0.5\n", // sweep outlasting the part before the loop
        "recipe a tone attack=fast\n",          // not a number
        "recipe a tone root=H2\n",              // not a pitch
    };
    for (const char* text : bad) {
        std::vector<InstrumentRecipe> recipes;
        std::string error;
        // Parsing accepts these settings unchecked; the mistake only shows when synthesize reads
        // them, so this step has to succeed.
        ASSERT_TRUE(parse_recipes(text, "r.txt", &recipes, &error)) << text << error;
        Sample s;
        EXPECT_FALSE(synthesize(recipes[0], &s, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::vector<InstrumentRecipe> recipes;
    std::string error;
    // An unknown kind of instrument, unlike a bad setting, is already refused by the parser, which
    // can name the line.
    EXPECT_FALSE(parse_recipes("recipe a drone\n", "r.txt", &recipes, &error));
    EXPECT_EQ(error.rfind("r.txt:1:", 0), 0u) << error;
}

} // namespace
} // namespace assetgen
