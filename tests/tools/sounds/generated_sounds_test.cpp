// SPDX-License-Identifier: MIT
// The 18 effects as the build writes them: format, level, no clipping, lengths that fit how
// the game plays them, splashes rising with the level, a fuse that chains, and the same
// bytes on every run.
#include "assetgen.h"
#include "measure.h"
#include "media/asset_names.h"
#include "sounds/sounds.h"
#include "sounds/synth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace assetgen {
namespace {

using sound_test::as_unit;
using sound_test::read_wav;
using sound_test::Wav;

Wav generated(int n) {
    return read_wav(std::string(PYRRHEX_TEST_DATA) + pyrrhex::sound_names[n]);
}

double seconds(const Wav& w) {
    return double(w.samples.size()) / sample_rate;
}

TEST(GeneratedSounds, AreAudibleMono16BitWavWithoutClippingOrClicks) {
    for (int n = 0; n < pyrrhex::num_sounds; ++n) {
        SCOPED_TRACE(pyrrhex::sound_names[n]);
        Wav w = generated(n);
        ASSERT_TRUE(w.ok);
        EXPECT_EQ(w.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_EQ(w.info.samplerate, 22050);
        EXPECT_EQ(w.info.channels, 1);
        std::vector<double> s = as_unit(w.samples);
        EXPECT_GT(loudest_rms_db(s), -30.0);
        int peak = 0;
        double mean = 0;
        for (std::int16_t v : w.samples) {
            peak = std::max(peak, std::abs(int(v)));
            mean += v / 32767.0 / w.samples.size();
        }
        EXPECT_LE(peak, peak_ceiling);
        EXPECT_LT(std::fabs(mean), 0.005);
        // starts and ends at rest, so that starting or ending it does not click
        EXPECT_LE(std::abs(w.samples.front()), 300);
        EXPECT_LE(std::abs(w.samples.back()), 300);
    }
}

TEST(GeneratedSounds, LengthsFitHowTheGamePlaysThem) {
    struct Bounds {
        int first, last; // sound numbers
        double min_s, max_s;
    };
    const Bounds table[] = {
        {0, 0, 0.04, 0.09},  // select: a short blip
        {1, 1, 0.11, 0.19},  // confirm: a longer two-tone blip
        {2, 2, 0.2, 0.24},   // fuse: restarted about every 0.23 s, so hardly a gap between
        {3, 3, 0.35, 0.7},   // explosion: one per bomb, about 120 ms apart, cut by the next
        {4, 4, 0.8, 1.99},   // bigexplosion: the game waits for it
        {5, 12, 0.15, 0.35}, // splashes
        {13, 15, 0.6, 1.5},  // fanfares
        {16, 16, 0.8, 2.5},  // spray: covers a few strokes before it is started again
        {17, 17, 0.5, 1.2},  // can-shake: waited for before each sprayed text
    };
    int covered = 0;
    for (const Bounds& b : table)
        for (int n = b.first; n <= b.last; ++n, ++covered) {
            SCOPED_TRACE(pyrrhex::sound_names[n]);
            double s = seconds(generated(n));
            EXPECT_GE(s, b.min_s);
            EXPECT_LE(s, b.max_s);
        }
    EXPECT_EQ(covered, pyrrhex::num_sounds);
}

TEST(GeneratedSounds, ReachTheLoudnessOfTheirRecipes) {
    // a sound held down by the peak ceiling would come out quieter than its role asks
    for (int n = 0; n < pyrrhex::num_sounds; ++n) {
        SCOPED_TRACE(pyrrhex::sound_names[n]);
        Recipe recipe;
        int variant = 0;
        std::string error;
        ASSERT_TRUE(
            load_sound_recipe(PYRRHEX_SOURCE_DATA, pyrrhex::sound_names[n], recipe, variant, error))
            << error;
        EXPECT_NEAR(loudest_rms_db(as_unit(generated(n).samples)), recipe.loudness_db, 0.5);
    }
}

TEST(GeneratedSounds, SplashesRiseInPitchFromLevelOneToEight) {
    const std::size_t first_100ms = sample_rate / 10;
    double previous = 0, lowest = 0;
    for (int level = 1; level <= 8; ++level) {
        Wav w = generated(4 + level);
        ASSERT_GE(w.samples.size(), first_100ms);
        double centroid =
            sound_test::spectral_centroid(as_unit(w.samples), first_100ms, sample_rate);
        if (level == 1) lowest = centroid;
        EXPECT_GT(centroid, previous * 1.03) << "splash" << level << " at " << centroid << " Hz";
        previous = centroid;
    }
    EXPECT_GT(previous, 1.5 * lowest);
}

TEST(GeneratedSounds, FuseKeepsASteadyLevelSoItChains) {
    std::vector<double> s = as_unit(generated(2).samples);
    // 20 ms windows between the edge fades stay within 6 dB of each other
    const std::size_t window = sample_rate / 50;
    double quietest = 1e9, loudest = 0;
    for (std::size_t i = sample_rate / 100; i + window + sample_rate / 100 <= s.size();
         i += window / 2) {
        double r = sound_test::rms(s, i, i + window);
        quietest = std::min(quietest, r);
        loudest = std::max(loudest, r);
    }
    EXPECT_LT(20 * std::log10(loudest / quietest), 6.0);
}

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two throw-away output roots.
struct TwoRoots : ::testing::Test {
    std::string roots[2];
    void SetUp() override {
        for (std::string& root : roots) {
            char name[] = "/tmp/pyrrhex-sounds-XXXXXX";
            ASSERT_NE(mkdtemp(name), nullptr);
            root = std::string(name) + "/";
        }
    }
    void TearDown() override {
        for (const std::string& root : roots)
            std::system(("rm -rf " + root).c_str());
    }
};

TEST_F(TwoRoots, TwoRunsWriteTheSameBytes) {
    for (const std::string& root : roots) {
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(write_sounds(PYRRHEX_SOURCE_DATA, root));
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        RecordProperty("write_sounds_ms", std::to_string(ms));
    }
    for (const char* name : pyrrhex::sound_names) {
        SCOPED_TRACE(name);
        std::string first = bytes_of(roots[0] + name);
        EXPECT_GT(first.size(), 44u);
        EXPECT_TRUE(first == bytes_of(roots[1] + name));
        EXPECT_TRUE(first == bytes_of(std::string(PYRRHEX_TEST_DATA) + name)); // the build's
    }
}

TEST_F(TwoRoots, AMissingRecipeFailsTheRun) {
    EXPECT_FALSE(write_sounds(roots[0], roots[1]));
}

} // namespace
} // namespace assetgen
