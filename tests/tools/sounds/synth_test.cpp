// SPDX-License-Identifier: MIT
// The synthesizer: oscillators at their pitch, sweeps, filters, timing of layers and hits,
// variants, and the final levelling under the peak ceiling.
#include "measure.h"
#include "sounds/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

using sound_test::rising_crossings;
using sound_test::rms;

// Goes through the real parser, so a test writes only the statements it cares about. The check is
// EXPECT because ASSERT cannot be used in a function that returns a value. After a failure the
// test goes on with whatever was parsed.
Recipe recipe_of(const std::string& text) {
    Recipe r;
    std::string error;
    EXPECT_TRUE(parse_recipe(text, "t.txt", r, error)) << error;
    return r;
}

std::size_t at(double seconds) {
    return std::size_t(std::lround(seconds * sample_rate));
}

TEST(Synth, OscillatorsSoundAtTheirPitchWithoutOffset) {
    for (const char* wave : {"sine", "square", "saw", "triangle"}) {
        SCOPED_TRACE(wave);
        for (const char* duty : {"0.5", "0.2"}) {
            std::vector<double> s = render(recipe_of(std::string("length 1\nlayer ") + wave +
                                                     "\ndur 1\npitch 441\nduty " + duty + "\n"),
                                           0);
            ASSERT_EQ(s.size(), at(1));
            EXPECT_NEAR(rising_crossings(s, 0, s.size()), 441, 2);
            double mean = 0;
            for (double v : s)
                mean += v / s.size();
            // A pulse that is high for 0.2 of its cycle and low for the rest would average 0.2 -
            // 0.8 = -0.6, so this fails if the offset is left in.
            EXPECT_LT(std::fabs(mean), 0.01) << "duty " << duty;
        }
    }
}

TEST(Synth, PitchSweepsGlideToTheirTargetAndHold) {
    std::vector<double> s =
        render(recipe_of("length 1\nlayer sine\ndur 1\npitch 200 800 0.5\n"), 0);
    // The glide is even in pitch, not in Hz: 200 * (16^0.1 - 1) / ln 16 is about 23 cycles in the
    // first 0.1 s, where a straight line from 200 to 800 Hz would give 26 and miss the tolerance.
    EXPECT_NEAR(rising_crossings(s, at(0), at(0.1)), 23, 2); // 200 Hz rising by 2x per 0.25 s
    EXPECT_NEAR(rising_crossings(s, at(0.5), at(1)), 400, 2);
}

TEST(Synth, VariantsTransposeEverythingBySemitones) {
    Recipe r = recipe_of("length 1\nvariants 13 1\nlayer sine\ndur 1\npitch 300\n"
                         "layer noise\ndur 1\nfilter lowpass 300 0.7\n");
    r.layers[1].gain = 0; // the tone alone first
    // Variant 12 with a step of 1 semitone is 12 semitones up, a factor of 2^(12/12) = 2, so 300
    // Hz becomes 600.
    std::vector<double> low = render(r, 0), octave = render(r, 12);
    EXPECT_NEAR(rising_crossings(low, 0, low.size()), 300, 2);
    EXPECT_NEAR(rising_crossings(octave, 0, octave.size()), 600, 2);
    // the filter's cutoff moves with the tone: filtered noise crosses zero more often
    r.layers[0].gain = 0;
    r.layers[1].gain = 1;
    low = render(r, 0);
    octave = render(r, 12);
    EXPECT_GT(rising_crossings(octave, 0, octave.size()),
              1.6 * rising_crossings(low, 0, low.size()));
}

TEST(Synth, FiltersShapeNoise) {
    struct Case {
        const char* filter;
        int min_crossings, max_crossings; // per second
    };
    const Case cases[] = {
        {"", 5000, 6000}, // white noise crosses about sample_rate / 4 times upward
        {"filter lowpass 400 0.7\n", 150, 450},
        {"filter highpass 6000 0.7\n", 6500, 9000},
        {"filter bandpass 2000 8\n", 1850, 2300},
        {"filter lowpass 4000 200 0.7\n", 0, 0}, // a sweep: checked below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        std::vector<double> s =
            render(recipe_of(std::string("length 1\nlayer noise\ndur 1\n") + c.filter), 0);
        if (c.max_crossings == 0) {
            // Both windows are 0.2 s long, so the raw counts compare directly. The crossings thin
            // out as the cutoff falls.
            EXPECT_GT(rising_crossings(s, at(0), at(0.2)), 3 * rising_crossings(s, at(0.8), at(1)));
            continue;
        }
        int n = rising_crossings(s, 0, s.size());
        EXPECT_GE(n, c.min_crossings);
        EXPECT_LE(n, c.max_crossings);
    }
}

TEST(Synth, LayersAndHitsSoundOnlyWhenPlaced) {
    // Hits are offsets from the layer's own start: 0.2 + 0 and 0.2 + 0.5 put the tones at 0.2 to
    // 0.3 s and 0.7 to 0.8 s.
    std::vector<double> s =
        render(recipe_of("length 1\nfade 0 0\nlayer sine\nat 0.2\ndur 0.1\npitch 500\n"
                         "hits 0 0.5\naccents 1 0.5\nadsr 0.001 0 1 0.001\n"),
               0);
    EXPECT_EQ(rms(s, at(0), at(0.199)), 0);
    EXPECT_LT(rms(s, at(0.301), at(0.699)), 0.001); // what the DC blocker lets ring
    EXPECT_LT(rms(s, at(0.801), at(1)), 0.001);
    // The windows stay 10 ms inside the tones, clear of the 1 ms attack and release, so a
    // full-scale sine reads sqrt(0.5) and the second hit shows only its accent.
    double first = rms(s, at(0.21), at(0.29)), second = rms(s, at(0.71), at(0.79));
    EXPECT_NEAR(first, std::sqrt(0.5), 0.01);
    EXPECT_NEAR(second / first, 0.5, 0.01);
}

TEST(Synth, EnvelopesShapeTheLevel) {
    // attack 0.1 to full, decay 0.1 to 0.5, release over the last 0.2 s; then an
    // exponential decay on top
    Recipe r = recipe_of("length 1\nfade 0 0\nlayer sine\ndur 1\npitch 1000\n"
                         "adsr 0.1 0.1 0.5 0.2\n");
    std::vector<double> s = render(r, 0);
    const double full = std::sqrt(0.5);
    EXPECT_NEAR(rms(s, at(0.04), at(0.06)) / full, 0.5, 0.03);
    EXPECT_NEAR(rms(s, at(0.095), at(0.105)) / full, 1.0, 0.05);
    EXPECT_NEAR(rms(s, at(0.4), at(0.6)) / full, 0.5, 0.01);
    // The release runs from 0.8 to 1 s, so at 0.9 the sustain level is halfway down: 0.5 * 0.5 =
    // 0.25.
    EXPECT_NEAR(rms(s, at(0.89), at(0.91)) / full, 0.25, 0.02);
    r.layers[0].decay_tau = 0.2;
    s = render(r, 0);
    // At 0.4 s the extra decay has run for two time constants, 0.4 / 0.2, and takes the sustain
    // level of 0.5 down to about 0.068.
    EXPECT_NEAR(rms(s, at(0.39), at(0.41)) / full, 0.5 * std::exp(-2.0), 0.01);
}

TEST(Synth, FadesSilenceTheEdges) {
    std::vector<double> s =
        render(recipe_of("length 0.5\nfade 0.01 0.02\nlayer noise\ndur 0.5\nadsr 0 0 1 0\n"), 0);
    EXPECT_EQ(s.front(), 0);
    EXPECT_LT(std::fabs(s.back()), 0.001);
    // The first 2 ms are a fifth of the 10 ms fade-in, and the last 4 ms below are a fifth of the
    // 20 ms fade-out. The flat adsr leaves the edges to the fades alone.
    EXPECT_LT(rms(s, 0, at(0.002)), 0.3 * rms(s, at(0.1), at(0.4)));
    EXPECT_LT(rms(s, at(0.496), at(0.5)), 0.3 * rms(s, at(0.1), at(0.4)));
}

TEST(Synth, EchoAndRoomFollowTheSound) {
    // a 20 ms burst; the echo repeats it 0.2 s later at half level, then at a quarter
    Recipe r = recipe_of("length 1\nfade 0 0\necho 0.2 0.5 0.5\nlayer sine\ndur 0.02\n"
                         "pitch 1000\nadsr 0.001 0 1 0.001\n");
    std::vector<double> s = render(r, 0);
    double burst = rms(s, at(0.002), at(0.018));
    // The mix sets the first repeat, 0.5, and the feedback scales the next one: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(rms(s, at(0.202), at(0.218)) / burst, 0.5, 0.01);
    EXPECT_NEAR(rms(s, at(0.402), at(0.418)) / burst, 0.25, 0.01);
    EXPECT_LT(rms(s, at(0.03), at(0.19)), 0.001);
    // the room instead leaves a tail that dies away
    r.echo_mix = 0;
    r.reverb_size = 0.5;
    r.reverb_mix = 0.5;
    s = render(r, 0);
    double early = rms(s, at(0.03), at(0.1)), late = rms(s, at(0.5), at(0.6));
    EXPECT_GT(early, 0.02 * burst);
    EXPECT_LT(late, 0.5 * early);
}

TEST(Synth, DriveRoundsOffPeaks) {
    Recipe r = recipe_of("length 0.5\nlayer sine\ndur 0.5\npitch 500\n");
    auto crest = [&](double drive) {
        r.drive = drive;
        std::vector<double> s = render(r, 0);
        double peak = 0;
        for (double v : s)
            peak = std::max(peak, std::fabs(v));
        // The ratio of peak to RMS does not depend on the level, so it shows a change of shape
        // even if drive also changes the loudness.
        return peak / rms(s, at(0.1), at(0.4));
    };
    EXPECT_NEAR(crest(0), std::sqrt(2.0), 0.01);
    EXPECT_LT(crest(3), 1.2); // most of the way to a square wave's 1
}

TEST(Synth, NoiseIsTheSameOnEveryRunAndDiffersByLayer) {
    Recipe r = recipe_of("length 0.2\nlayer noise\ndur 0.2\nlayer noise\ndur 0.2\n"
                         "layer crackle\ndur 0.2\n");
    EXPECT_EQ(render(r, 0), render(r, 0));
    Recipe first = r, second = r;
    first.layers[1].gain = first.layers[2].gain = 0;
    second.layers[0].gain = second.layers[2].gain = 0;
    // Layers 0 and 1 have the same statements, so with the others muted the two renders differ
    // only by the layer's place in the recipe. The normalized correlation below would be 1 for
    // identical noise and is near 0 for independent noise.
    std::vector<double> a = render(first, 0), b = render(second, 0);
    double same = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        same += a[i] * b[i];
    EXPECT_LT(std::fabs(same) / (rms(a, 0, a.size()) * rms(b, 0, b.size()) * a.size()), 0.1);
}

TEST(Finish, MeetsTheLoudnessOrStopsAtTheCeiling) {
    struct Case {
        double target_db;
        bool limited; // a sine's peak is 3 dB above its RMS
    };
    // With the peak 3 dB above the RMS, a target of -6 dB puts the peak near -3 dB, while -2 dB
    // would need about +1 dB, above full scale, so there the gain stops when the peak reaches the
    // ceiling.
    for (const Case& c : {Case{-20, false}, Case{-6, false}, Case{-2, true}}) {
        SCOPED_TRACE(c.target_db);
        Recipe r = recipe_of("length 0.5\nlayer sine\ndur 0.5\npitch 500\n");
        r.loudness_db = c.target_db;
        std::vector<std::int16_t> out;
        ASSERT_TRUE(finish(r, render(r, 0), out));
        int peak = 0;
        for (std::int16_t v : out)
            peak = std::max(peak, std::abs(int(v)));
        EXPECT_LE(peak, peak_ceiling);
        if (c.limited) {
            EXPECT_EQ(peak, peak_ceiling);
        } else {
            EXPECT_NEAR(loudest_rms_db(sound_test::as_unit(out)), c.target_db, 0.05);
        }
    }
    Recipe silent = recipe_of("length 0.5\nlayer sine\ndur 0.5\ngain 0\n");
    std::vector<std::int16_t> out;
    // No gain can lift silence to a target, so finish reports failure.
    EXPECT_FALSE(finish(silent, render(silent, 0), out));
}

TEST(Finish, LoudnessIsTheLoudestWindow) {
    // a quiet second with a loud 50 ms burst in it is judged by the burst
    std::vector<double> s(sample_rate, 0.01);
    std::fill(s.begin() + 1000, s.begin() + 1000 + sample_rate / 20, 0.5);
    // Over the whole second the RMS would be about -19 dB, while the burst alone is at -6.02 dB.
    EXPECT_NEAR(loudest_rms_db(s), 20 * std::log10(0.5), 0.01);
    EXPECT_NEAR(loudest_rms_db(std::vector<double>(100, 0.25)), 20 * std::log10(0.25), 0.01);
    EXPECT_TRUE(std::isinf(loudest_rms_db({})));
}

} // namespace
} // namespace assetgen
