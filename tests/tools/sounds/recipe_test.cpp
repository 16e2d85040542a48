// SPDX-License-Identifier: MIT
// The recipe parser: what it reads from a well-formed recipe, how it names the line of a
// malformed one, note names, and how a sound of the table finds its recipe file.
#include "sounds/recipe.h"
#include "sounds/sounds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace assetgen {
namespace {

// One text covers both kinds of statement. Those before the first layer line set the whole sound,
// and those after it go to the latest layer, so the second filter line lands in the noise layer
// and leaves the square layer's filter alone. The comments are mixed in because they must be
// skipped without upsetting the line count.
TEST(RecipeParser, ReadsSoundAndLayerStatements) {
    const char* text = "# a comment line\n"
                       "length 0.5   # and a comment after a statement\n"
                       "loudness -12\n"
                       "fade 0.01 0.02\n"
                       "echo 0.1 0.3 0.2\n"
                       "variants 8 2\n"
                       "layer square\n"
                       "notes C5:0.1 -:0.05 F#4:0.1\n"
                       "duty 0.25\n"
                       "partials 1:1 2.5:0.4\n"
                       "filter lowpass 4000 800 0.9\n"
                       "hits 0 0.2\n"
                       "accents 1 0.5\n"
                       "layer noise\n"
                       "at 0.1\n"
                       "dur 0.3\n"
                       "pitch 100 50 0.2\n"
                       "filter bandpass 2000 4\n";
    Recipe r;
    std::string error;
    ASSERT_TRUE(parse_recipe(text, "t.txt", r, error)) << error;
    EXPECT_DOUBLE_EQ(r.length, 0.5);
    EXPECT_DOUBLE_EQ(r.loudness_db, -12);
    EXPECT_DOUBLE_EQ(r.fade_out, 0.02);
    EXPECT_DOUBLE_EQ(r.echo_feedback, 0.3);
    EXPECT_EQ(r.variants, 8);
    ASSERT_EQ(r.layers.size(), 2u);

    const Layer& melody = r.layers[0];
    EXPECT_EQ(melody.wave, Wave::square);
    EXPECT_EQ(melody.line, 7);
    ASSERT_EQ(melody.notes.size(), 3u);
    // C5 is three semitones above A4, 440 * 2^(3/12) = 523.251, and F#4 is three below it, 440 *
    // 2^(-3/12) = 369.994.
    EXPECT_NEAR(melody.notes[0].hz, 523.251, 0.001);
    EXPECT_EQ(melody.notes[1].hz, 0); // the rest
    EXPECT_NEAR(melody.notes[2].hz, 369.994, 0.001);
    // The rest takes time as well: 0.1 + 0.05 + 0.1 = 0.25. The hits at 0 and 0.2 are not part of
    // the span.
    EXPECT_DOUBLE_EQ(layer_span(melody), 0.25);
    ASSERT_EQ(melody.partials.size(), 2u);
    EXPECT_DOUBLE_EQ(melody.partials[1].ratio, 2.5);
    ASSERT_EQ(melody.filters.size(), 1u);
    EXPECT_DOUBLE_EQ(melody.filters[0].to_hz, 800);
    EXPECT_EQ(melody.accents, (std::vector<double>{1, 0.5}));

    const Layer& noise = r.layers[1];
    EXPECT_DOUBLE_EQ(noise.pitch_to, 50);
    EXPECT_DOUBLE_EQ(noise.sweep_seconds, 0.2);
    ASSERT_EQ(noise.filters.size(), 1u);
    EXPECT_EQ(noise.filters[0].kind, FilterKind::bandpass);
    EXPECT_DOUBLE_EQ(noise.filters[0].to_hz, 2000); // no sweep given: it holds
    EXPECT_DOUBLE_EQ(noise.filters[0].q, 4);
}

TEST(RecipeParser, RejectsMalformedRecipesNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"length 1\nlayer sine\ndur 0.5\npich 440\n", "t.txt:4: unknown layer statement 'pich'"},
        {"length 1\nloud -3\nlayer sine\ndur 1\n", "t.txt:2: unknown statement 'loud'"},
        {"length 1\ndur 0.5\n", "t.txt:2: 'dur' belongs to a layer"},
        {"layer sine\ndur 0.5\nlength 1\n", "t.txt:3: 'length' is about the whole sound"},
        {"length 1\nlayer sine\ndur abc\n", "t.txt:3: dur: 'abc' is not a number"},
        {"length 1\nlayer sine\ndur 0\n", "t.txt:3: dur: 0 is out of range (0, 10]"},
        {"length 1\nlayer sine\ndur 1\npitch 12000\n", "t.txt:4: pitch: 12000 is out of range"},
        {"length 1\nlayer sine\ndur 1\ngain\n", "t.txt:4: gain takes 1 value, not 0"},
        {"length 1\nlayer sine\nadsr 0 0 1\n", "t.txt:3: adsr takes 4 values, not 3"},
        {"length 1\nlayer buzz\n", "t.txt:2: unknown wave 'buzz'"},
        {"length 1\nlayer noise\ndur 1\nfilter notch 100 1\n", "t.txt:4: unknown filter 'notch'"},
        {"length 1\nlayer sine\nnotes C5:0.1 H2:0.1\n", "t.txt:3: notes: 'H2' is not a note name"},
        {"length 1\nlayer sine\nnotes C5\n", "t.txt:3: notes: 'C5' is not of the form A:B"},
        {"length 1\nvariants 2.5 1\nlayer sine\ndur 1\n", "t.txt:2: variants: 2.5 is not a whole"},
        {"length 1\nlayer sine\ndur 0.6\nat 0.5\n", "t.txt:2: layer ends at 1.1 s, after the"},
        {"length 1\nlayer sine\ndur 0.1\nhits 0 0.5 0.95\n", "t.txt:2: layer ends at 1.05 s"},
        {"length 1\nlayer sine\ndur 0.1\nhits 0 0.5\naccents 1\n", "2 hits but 1 accents"},
        {"length 1\nlayer sine\nnotes A4:0.5\ndur 0.5\n", "t.txt:2: a layer takes either notes"},
        {"length 1\nlayer sine\npitch 440\n", "t.txt:2: layer has no dur and no notes"},
        {"length 1\nvariants 8 2\nlayer sine\ndur 1\npitch 5000\n", "of the highest variant"},
        {"loudness -12\nlayer sine\ndur 1\n", "t.txt:3: the recipe has no length"},
        {"length 1\n# nothing else\n", "t.txt:2: the recipe has no layer"},
        {"length 1\nfade 0.6 0.6\nlayer sine\ndur 1\n", "the fades are longer than the sound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Recipe r;
        std::string error;
        EXPECT_FALSE(parse_recipe(c.text, "t.txt", r, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(RecipeParser, NoteNames) {
    struct Case {
        const char* name;
        double hz;
    };
    // The octave number changes at C, so B3 lies just below C4, and C#4 and Db4 are the same
    // pitch. Names that do not fit yield 0, among them C10 with its two-digit octave and the
    // lower-case a4.
    const Case cases[] = {{"A4", 440},      {"A5", 880},     {"C4", 261.626},  {"C#4", 277.183},
                          {"Db4", 277.183}, {"B3", 246.942}, {"Bb3", 233.082}, {"C0", 16.352},
                          {"H4", 0},        {"C", 0},        {"C10", 0},       {"A#", 0},
                          {"a4", 0},        {"E#x", 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(note_hz(c.name), c.hz, 0.001) << c.name;
}

// A throw-away data folder with a sounds/ folder of recipe files.
struct RecipeFolder : ::testing::Test {
    std::string dir;
    void SetUp() override {
        char name[] = "/tmp/pyrrhex-recipes-XXXXXX";
        // If this fails, SetUp ends before dir is set and the test body is skipped. TearDown still
        // runs, with an empty dir and so no path to remove.
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = std::string(name) + "/";
        ASSERT_EQ(std::system(("mkdir -p " + dir + "sounds").c_str()), 0);
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
    void put(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the loader opens the file. An earlier file of that name is replaced.
        std::ofstream(dir + "sounds/" + name) << text;
    }
};

TEST_F(RecipeFolder, NumberedSoundsFallBackToTheirFamily) {
    put("splash.txt", "length 0.2\nvariants 8 2\nlayer noise\ndur 0.2\n");
    put("splash5.txt", "length 0.3\nlayer noise\ndur 0.3\n");
    Recipe r;
    int variant = -1;
    std::string error;
    ASSERT_TRUE(load_sound_recipe(dir, "sounds/splash3.wav", r, variant, error)) << error;
    // splash3 has no file of its own, so its number becomes a zero-based variant of splash.txt: 3
    // - 1 = 2.
    EXPECT_EQ(variant, 2);
    EXPECT_DOUBLE_EQ(r.length, 0.2);
    // a file of its own comes first
    ASSERT_TRUE(load_sound_recipe(dir, "sounds/splash5.wav", r, variant, error)) << error;
    // With a file of its own, the 5 is just part of the name and no longer picks a variant.
    EXPECT_EQ(variant, 0);
    EXPECT_DOUBLE_EQ(r.length, 0.3);

    // Eight variants cover splash1 to splash8. A ninth is refused, not wrapped round or held at
    // the last.
    EXPECT_FALSE(load_sound_recipe(dir, "sounds/splash9.wav", r, variant, error));
    EXPECT_NE(error.find("has 8 variants, splash9 needs 9"), std::string::npos) << error;
    EXPECT_FALSE(load_sound_recipe(dir, "sounds/fuse.wav", r, variant, error));
    EXPECT_NE(error.find("cannot read the recipe " + dir + "sounds/fuse.txt"), std::string::npos)
        << error;
    put("fuse.txt", "length 0.2\nlayer noise\n");
    EXPECT_FALSE(load_sound_recipe(dir, "sounds/fuse.wav", r, variant, error));
    EXPECT_NE(error.find("fuse.txt:2: layer has no dur"), std::string::npos) << error;
}

} // namespace
} // namespace assetgen
