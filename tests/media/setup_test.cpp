// SPDX-License-Identifier: MIT
// Media start-up: the loading screen, the plain background, option_box, the colour key,
// and every failure with its exact message and status.
#include "harness.h"
#include "media/assets.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace pyrrhex {
namespace {

using test::FixtureTree;
using test::same_rect;

// Full path below the fixture root, the form in which the failure messages name a picture.
std::string image_path(const FixtureTree& tree, int n) {
    return tree.path(image_names[n]);
}

std::string str(const SDL_Rect& r) {
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h) + ")";
}

// The loading picture, then one bar step per image after it (and per sound with sound on).
void expect_loading_screen(const std::vector<SDL_Rect>& pushed, int w0, int h0, int w1, int h1,
                           int steps) {
    // The count is checked first because the loop below indexes pushed up to steps. A failed
    // ASSERT leaves this helper alone, so the calling test still runs on.
    ASSERT_EQ(pushed.size(), static_cast<std::size_t>(steps + 1));
    // Centred on the 640 x 480 screen with halves truncated: a 320 x 151 picture goes to x 160, y
    // 164, since 329 / 2 is 164.
    const SDL_Rect picture{static_cast<Sint16>((640 - w0) / 2), static_cast<Sint16>((480 - h0) / 2),
                           static_cast<Uint16>(w0), static_cast<Uint16>(h0)};
    EXPECT_TRUE(same_rect(pushed[0], picture)) << str(pushed[0]);
    for (int k = 1; k <= steps; ++k) {
        // The product is taken before the division, so each step truncates on its own and rounding
        // errors do not add up. With a 10 pixel wide bar piece, step 1 is at 630 / 119 = 5 and
        // step 100 at 63000 / 119 = 529.
        const SDL_Rect want{static_cast<Sint16>((640 - w1) * k / 119),
                            static_cast<Sint16>((480 - h0) / 2 + h0), static_cast<Uint16>(w1),
                            static_cast<Uint16>(h1)};
        EXPECT_TRUE(same_rect(pushed[k], want)) << "step " << k << ": " << str(pushed[k]);
    }
}

// Each size runs in a process of its own: the media layer starts once per test.
class LoadingPictureSize : public ::testing::TestWithParam<std::pair<int, int>> {};

// Proves that start-up without sound leaves the sound files alone by taking them away beforehand.
// With sound on, a missing one ends the program, as SetupFailure shows.
TEST_P(LoadingPictureSize, WithoutSoundTheBarStopsAtStepHundredAndNoSoundFileIsOpened) {
    const auto [w0, h0] = GetParam();
    // Picture 0 is the loading picture and picture 1 the bar piece. Their sizes must differ from
    // each other for a mix-up to show in the pushed rectangles.
    FixtureTree tree({{0, {w0, h0}}, {1, {10, 6}}});
    for (const char* s : sound_names)
        tree.remove(s);
    tree.remove(title_music_name);
    tree.remove(game_music_names[1]);
    test::VirtualLoopSeam vp;
    test::start_media(tree, 0);
    expect_loading_screen(vp.pushed, w0, h0, 10, 6, 100);
    // Earlier steps are never erased: the bar is solid from step 1 to the last one.
    const int bar_y = (480 - h0) / 2 + h0;
    // Pieces 10 wide are about 5.3 pixels apart, so they overlap and the bar has no gaps. Sampling
    // every third pixel from x 5 up to 538 would hit a hole left by any erased step, as such a
    // hole is wider than 3 pixels.
    for (int x = (640 - 10) / 119; x < (640 - 10) * 100 / 119 + 10; x += 3)
        ASSERT_EQ(test::image_at(x, bar_y + 3), 1) << x;
    // The top left corner of the loading picture is still there after the last step.
    EXPECT_EQ(test::image_at((640 - w0) / 2, (480 - h0) / 2), 0);
    EXPECT_EQ(use_sound, 0);
    test::stop_media();
}

// The bar's top is always the loading picture's bottom edge.
INSTANTIATE_TEST_SUITE_P(Setup, LoadingPictureSize,
                         ::testing::Values(std::pair{200, 100}, std::pair{320, 151}));

// The sounds add 18 steps to the 100 of the run without sound, while the divisor of the bar's
// position stays 119 in both.
TEST(Setup, WithSoundTheBarTakesAStepPerSoundAndEverythingIsLoaded) {
    FixtureTree tree;
    test::VirtualLoopSeam vp;
    test::start_media(tree, 1);
    ASSERT_EQ(use_sound, 1);
    expect_loading_screen(vp.pushed, 200, 100, 8, 8, 118);
    // The last piece starts at 632 * 118 / 119 = 626 and so ends at 634.
    EXPECT_LT(vp.pushed.back().x + 8, 640) << "the bar never reaches the right edge";
    for (Mix_Chunk* chunk : sounds)
        EXPECT_NE(chunk, nullptr);
    EXPECT_NE(title_music, nullptr);
    EXPECT_NE(highscore_music, nullptr);
    for (Mix_Music* m : game_musics)
        EXPECT_NE(m, nullptr);
    test::stop_media();
}

TEST(Setup, PureWhiteIsTransparentInEveryImageAndThePlainBackgroundHasNoKey) {
    FixtureTree tree;
    // One pixel of picture 54 is made transparent and its right-hand neighbour nearly white, so
    // that both sides of the limit are tested next to each other.
    assetgen::Picture bomb(32, 32, test::fixture_colour(54));
    bomb.at(10, 10) = assetgen::transparent;
    // 247 is the highest red whose top five bits (30) still differ from those of 255 (31). From
    // 248 up, red could not be told from full red once stored in five bits.
    bomb.at(11, 10) = assetgen::rgb(247, 255, 255); // just below the white trap: opaque
    // The file must be in place before start_media, which loads the pictures.
    ASSERT_TRUE(assetgen::write_png(image_path(tree, 54), bomb));
    test::start_media(tree, 0);
    for (SDL_Surface* image : images)
        ASSERT_TRUE(image->flags & SDL_SRCCOLORKEY);
    EXPECT_FALSE(zen_background->flags & SDL_SRCCOLORKEY);

    SDL_Rect all{0, 0, 640, 480};
    // Blue under the blit makes a skipped pixel visible, since it keeps this colour.
    SDL_FillRect(screen, &all, SDL_MapRGB(screen->format, 0, 0, 255));
    // With the corner at 100,100 the transparent pixel 10,10 lands on 110,110 and the near-white
    // one on 111,110. SDL uses just x and y of this rectangle.
    SDL_Rect at{100, 100, 0, 0};
    SDL_BlitSurface(images[54], nullptr, screen, &at);
    // The mask keeps the top 5, 6 and 5 bits of red, green and blue, so that bits lost in a 16-bit
    // surface do not count as a difference.
    EXPECT_EQ(test::screen_rgb(110, 110) & 0xF8FCF8, assetgen::rgb(0, 0, 255) & 0xF8FCF8);
    EXPECT_EQ(test::image_at(109, 110), 54);
    EXPECT_NE(test::screen_rgb(111, 110) & 0xF8FCF8, assetgen::rgb(0, 0, 255) & 0xF8FCF8);
    test::stop_media();
}

TEST(Setup, PlainBackgroundIsBlackWithAGreyBandAndAGreenField) {
    FixtureTree tree;
    test::start_media(tree, 0);
    SDL_Rect at{0, 0, 0, 0};
    SDL_BlitSurface(zen_background, nullptr, screen, &at);
    const assetgen::Rgb black = 0, grey = assetgen::rgb(165, 165, 165),
                        green = assetgen::rgb(74, 115, 24);
    struct Probe {
        int x, y;
        assetgen::Rgb colour;
    };
    // The probes stand on both sides of the edges: grey covers x 31 to 607 and y 39 to 126, green
    // takes over at y 127 and ends at 439. An edge moved by one pixel changes the colour of at
    // least one probe.
    const Probe probes[] = {
        {0, 0, black},    {30, 39, black},   {31, 38, black},  {31, 39, grey},    {607, 39, grey},
        {608, 39, black}, {607, 126, grey},  {31, 127, green}, {607, 439, green}, {608, 439, black},
        {31, 440, black}, {639, 479, black}, {320, 80, grey},  {320, 300, green},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(test::screen_rgb(p.x, p.y) & 0xF8FCF8, p.colour & 0xF8FCF8)
            << "at " << p.x << "," << p.y;
    test::stop_media();
}

TEST(Setup, OptionBoxComesFromTheLoadedHighlightedEntries) {
    FixtureTree tree; // six entries 300 x 40
    test::start_media(tree, 0);
    // The width is the widest entry plus 4, centred: (640 - 304) / 2 = 168. The height is the sum
    // of the six, 6 * 40 = 240, centred on y 320: 320 - 120 = 200.
    EXPECT_TRUE(same_rect(option_box, SDL_Rect{168, 200, 304, 240})) << str(option_box);
    test::stop_media();
}

TEST(OptionBox, FollowsOnlyTheSixHighlightedEntryPictures) {
    struct Case {
        std::map<int, std::pair<int, int>> sizes;
        SDL_Rect box;
    };
    // In the second case the widest entry gives 400 + 4 = 404 and x 118. The heights 30 + 50 + 36
    // + 44 + 20 + 41 make 221, and (640 - 221) / 2 truncates to 209. Were picture 12 counted, the
    // width would be 604.
    const Case cases[] = {
        {{{3, {300, 40}},
          {5, {300, 40}},
          {7, {300, 40}},
          {9, {300, 40}},
          {11, {300, 40}},
          {13, {300, 40}}},
         {168, 200, 304, 240}},
        {{{3, {100, 30}},
          {5, {351, 50}},
          {7, {200, 36}},
          {9, {10, 44}},
          {11, {400, 20}},
          {13, {99, 41}},
          {12, {600, 200}}},
         {118, 209, 404, 221}}, // the plain picture 12 does not count; odd sizes truncate
    };
    for (const Case& c : cases) {
        // Pictures without a size stay null, so compute_option_box must not touch them.
        // SDL_FreeSurface ignores null, which lets the loop at the end run over the whole array.
        std::array<SDL_Surface*, num_images> pictures{};
        for (const auto& [n, size] : c.sizes)
            pictures[n] =
                SDL_CreateRGBSurface(SDL_SWSURFACE, size.first, size.second, 16, 0, 0, 0, 0);
        EXPECT_TRUE(same_rect(compute_option_box(pictures), c.box))
            << str(compute_option_box(pictures));
        for (SDL_Surface* p : pictures)
            SDL_FreeSurface(p);
    }
}

// --- Failures, from the real binary -----------------------------------------------------

const std::string sdl_line = "\nThe Simple DirectMedia error that occured was:\n";

// The message is head, then the SDL error text on a line of its own, then an empty line.
// (A library may have printed its own complaint before it.)
void expect_message(const std::string& err, const std::string& head) {
    // For "\nError: ...was:\nfoo\n\n" the head runs through "was:\n", and rest is "foo\n\n".
    const std::size_t at = err.find(head);
    ASSERT_NE(at, std::string::npos) << err;
    const std::string before = err.substr(0, at);
    // Text from a library may come first, but an earlier message of the program's own would mean
    // that two were reported.
    EXPECT_EQ(before.find("Error:"), std::string::npos) << err;
    EXPECT_EQ(before.find("Warning:"), std::string::npos) << err;
    const std::string rest = err.substr(at + head.size());
    // At least one character of SDL text and the two line ends. This also keeps the size() - 2
    // below from wrapping round.
    ASSERT_GE(rest.size(), 3u) << err;
    EXPECT_EQ(rest.substr(rest.size() - 2), "\n\n") << err;
    EXPECT_EQ(rest.substr(0, rest.size() - 2).find('\n'), std::string::npos) << err;
}

// Runs the program as a separate process, because a fatal error ends it. Each test has its own
// home directory and fixture tree, so it can break files freely.
class SetupFailure : public ::testing::Test {
  protected:
    void SetUp() override {
        // Mode "w" empties the file first, so calling SetUp again fully restores the stored text.
        FILE* f = std::fopen(options_file().c_str(), "w");
        std::fputs(stored, f);
        std::fclose(f);
    }
    std::string options_file() const { return home.path + "/.pyrrhex"; }
    test::RunResult run(std::vector<std::string> args = {},
                        std::map<std::string, std::string> extra = {},
                        const std::string& terminate_on = "") {
        // Set after the caller's entries, so these two replace any the caller passed and the run
        // stays within the test's own directories.
        extra["HOME"] = home.path;
        extra["PYRRHEX_DATA"] = tree.root;
        return test::run_game("pyrrhex", args, extra, terminate_on);
    }
    void expect_fatal(const test::RunResult& r, const std::string& head) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        expect_message(r.err, head);
        // A fatal start must leave the options file byte for byte as it was, unlike an orderly
        // end, which rewrites it.
        EXPECT_EQ(test::read_file(options_file()), stored) << "options file touched";
    }
    static constexpr const char* stored = "highscore=777\n";
    test::TempDir home;
    FixtureTree tree;
};

TEST_F(SetupFailure, ABrokenPictureIsFatalAndNamesItsFullPath) {
    const std::string graphics = "\nError: I couldn't load a graphics file:\n";
    struct Case {
        int image;
        std::string bytes; // empty: the file is removed
    };
    // The first 40 bytes hold the PNG signature and the whole header chunk (8 + 25 = 33 bytes) but
    // break off in the next chunk, so the file still looks like a PNG when it is opened.
    const std::string png = tree.read(image_names[17]);
    const Case cases[] = {{17, ""}, {0, png.substr(0, 40)}, {100, "this is no picture at all"}};
    for (const Case& c : cases) {
        // Put back after the run, so that the next case has a single broken picture and the
        // message can name no other.
        const std::string saved = tree.read(image_names[c.image]);
        if (c.bytes.empty())
            tree.remove(image_names[c.image]);
        else
            tree.write(image_names[c.image], c.bytes);
        expect_fatal(run(), graphics + image_path(tree, c.image) + sdl_line);
        tree.write(image_names[c.image], saved);
    }
}

TEST_F(SetupFailure, AMissingIconIsFatal) {
    tree.remove(icon_name);
    expect_fatal(run({"--disable-sound"}),
                 "\nError: I could not load the icon image: " + tree.path(icon_name) + sdl_line);
}

TEST_F(SetupFailure, ABrokenSoundOrMusicFileIsFatalWithSoundOn) {
    tree.remove(sound_names[9]);
    expect_fatal(run(), "\nError: I could not load the sound file:\n" + tree.path(sound_names[9]) +
                            sdl_line);
    tree.write(sound_names[9], "RIFF\x10\0\0\0WAVEfmt ");
    expect_fatal(run(), "\nError: I could not load the sound file:\n" + tree.path(sound_names[9]) +
                            sdl_line);
    // Sound 9 gets the bytes of a good sound, which leaves the music file as the one thing wrong.
    tree.write(sound_names[9], tree.read(sound_names[8]));
    tree.remove(game_music_names[2]);
    expect_fatal(run(), "\nError: I could not load the music file:\n" +
                            tree.path(game_music_names[2]) + sdl_line);
}

TEST_F(SetupFailure, NoVideoIsFatal) {
    expect_fatal(run({}, {{"SDL_VIDEODRIVER", "no-such-driver"}}),
                 "\nError: I could not initialize video!" + sdl_line);
}

TEST_F(SetupFailure, NoAudioIsAWarningAndTheGameGoesOnWithoutSound) {
    // A missing sound is fatal while sound is on, so a normal end here also shows that loading was
    // skipped after the warning.
    for (const char* s : sound_names)
        tree.remove(s);
    struct Case {
        std::map<std::string, std::string> env;
        std::string warning;
    };
    const Case cases[] = {
        {{{"SDL_AUDIODRIVER", "no-such-driver"}},
         "\nWarning: I could not initialize audio!" + sdl_line},
        // The disk driver starts, but the device cannot be opened.
        {{{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", home.path + "/missing/out.raw"}},
         "\nWarning: I could not set up audio for 22050 Hz 16-bit stereo." + sdl_line},
    };
    for (const Case& c : cases) {
        // The previous case ended in an orderly way and rewrote the file.
        SetUp(); // the stored options file again
        // The text is the end of sdl_line, so it turns up in the output once the warning has been
        // printed. Its spelling has to match the program's exactly.
        auto r = run({}, c.env, "occured was:\n");
        // A warning leaves the exit status at 0, where expect_fatal wants 1.
        EXPECT_EQ(r.status, 0);
        expect_message(r.err, c.warning);
        // An orderly end (the window closed in the title menu) writes the options file.
        EXPECT_NE(test::read_file(options_file()).find("highscore=777\n\nhighscorer=KORVIN DELMA"),
                  std::string::npos);
    }
}

} // namespace
} // namespace pyrrhex
