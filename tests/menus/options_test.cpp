// SPDX-License-Identifier: MIT
// The options screen: layout, the highlight's moves, toggles, volumes heard in the mixer,
// clicks, leaving, and the settings reaching the options file.
#include "app/app.h"
#include "harness.h"
#include "media/assets.h"
#include "menus/menus.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pyrrhex {
namespace {

using test::click;
using test::image_at;
using test::key_down;

// Fixture pictures with a layout that keeps every item apart:
//   heading 15 300x60 at (170, 0); labels 16, 23, 28 200x40 at x 0;
//   choices 100x40: column 0 at x 220, column 1 at x 540;
//   column headings 100x30, bottoms at y 198 and 312;
//   meter cells 16x20: effects meter x 220..364, music meter x 496..640, y 312..332;
//   OK 80x30 at (280, 450).
std::map<int, std::pair<int, int>> options_sizes() {
    std::map<int, std::pair<int, int>> sizes;
    sizes[15] = {300, 60};
    for (int n : {16, 23, 28})
        sizes[n] = {200, 40};
    for (int n : {17, 18, 19, 20, 24, 25})
        sizes[n] = {100, 40};
    for (int n : {21, 22, 26, 27})
        sizes[n] = {100, 30};
    for (int n = 29; n <= 38; ++n)
        sizes[n] = {16, 20};
    sizes[39] = sizes[40] = {80, 30};
    return sizes;
}

constexpr int effects_x = 220;
constexpr int music_x = 496;

// Where each item's picture shows, and the pictures that mean "highlighted".
struct Spot {
    int x, y;
};
constexpr Spot item_spot[6] = {{541, 85},  {221, 199}, {541, 199},
                               {221, 313}, {497, 313}, {281, 451}};

bool is_on_picture(int image) {
    for (int on : {17, 19, 24, 29, 31, 33, 35, 37, 39})
        if (image == on) return true;
    return false;
}

// The one item drawn highlighted, -1 for none, -2 for more than one.
int highlighted_item() {
    int found = -1;
    for (int i = 0; i < 6; ++i) {
        if (!is_on_picture(image_at(item_spot[i].x, item_spot[i].y))) continue;
        found = found == -1 ? i : -2;
    }
    return found;
}

int count_pushes(const std::vector<SDL_Rect>& pushed, SDL_Rect r) {
    int n = 0;
    for (const SDL_Rect& p : pushed)
        n += test::same_rect(p, r);
    return n;
}
constexpr SDL_Rect effects_meter{effects_x, 312, 144, 20};
constexpr SDL_Rect music_meter{music_x, 312, 144, 20};

class Options : public ::testing::Test {
  protected:
    void SetUp() override {
        test::start_media(tree, sound);
        vp.pushed.clear();
    }
    void TearDown() override { test::stop_media(); }
    int sound = 0;
    test::FixtureTree tree{options_sizes()};
    test::VirtualLoopSeam vp;
};

class OptionsWithSound : public Options {
  protected:
    OptionsWithSound() { sound = 1; }
};

// The pictures a meter of this volume shows, cell by cell (-1: black).
void expect_meter(int x0, int volume, bool on, const char* what) {
    for (int i = 0; i < 9; ++i) {
        const int want = i <= volume ? 30 + 2 * (i / 2) - (on ? 1 : 0) : -1;
        if (want == -1)
            EXPECT_EQ(test::screen_rgb(x0 + 16 * i + 1, 313), 0u) << what << " cell " << i;
        else
            EXPECT_EQ(image_at(x0 + 16 * i + 1, 313), want) << what << " cell " << i;
    }
}

void expect_common_layout() {
    EXPECT_EQ(image_at(170, 0), 15);
    EXPECT_EQ(image_at(469, 59), 15);
    EXPECT_EQ(test::screen_rgb(169, 0), 0u);
    EXPECT_EQ(image_at(0, 84), 16);
    EXPECT_EQ(image_at(540, 84), 17) << "the detail choice opens highlighted";
    EXPECT_EQ(image_at(639, 123), 17);
    EXPECT_EQ(image_at(220, 168), 21);
    EXPECT_EQ(image_at(319, 197), 21);
    EXPECT_EQ(image_at(540, 168), 22);
    EXPECT_EQ(image_at(0, 198), 23);
    EXPECT_EQ(image_at(220, 198), 18);
    EXPECT_EQ(image_at(540, 198), 18);
    EXPECT_EQ(image_at(280, 450), 40);
    EXPECT_EQ(image_at(359, 479), 40);
    EXPECT_EQ(test::screen_rgb(279, 450), 0u);
}

TEST_F(OptionsWithSound, OpensWithEveryRowInPlaceAndSilent) {
    vp.at(0, test::quit_event());
    EXPECT_EQ(optionscreen(), 1);
    expect_common_layout();
    EXPECT_EQ(image_at(220, 282), 26);
    EXPECT_EQ(image_at(540, 282), 27);
    EXPECT_EQ(image_at(0, 312), 28);
    expect_meter(effects_x, 7, false, "effects");
    expect_meter(music_x, 5, false, "music");
    EXPECT_EQ(Mix_Playing(-1), 0) << "no select sound on opening";
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    ASSERT_FALSE(vp.pushed.empty());
    const SDL_Rect last = vp.pushed.back();
    EXPECT_EQ(last.w * last.h, 640 * 480) << "the whole screen is pushed once drawn";
    EXPECT_EQ(count_pushes(vp.pushed, effects_meter), 1);
}

TEST_F(Options, WithoutSoundTheVolumeRowIsNotDrawn) {
    vp.at(0, test::quit_event());
    EXPECT_EQ(optionscreen(), 1);
    expect_common_layout();
    for (Spot s : {Spot{220, 282}, Spot{540, 282}, Spot{0, 312}, Spot{221, 313}, Spot{497, 313}})
        EXPECT_EQ(test::screen_rgb(s.x, s.y), 0u) << s.x << "," << s.y;
}

struct MoveCase {
    int sound;
    std::vector<SDLKey> keys;
    int highlighted;
};

// One media start per process: SDL keeps a little memory across a second start.
class OptionsMoves : public ::testing::TestWithParam<int> {};

TEST_P(OptionsMoves, TheHighlightWalksTheItemsAndSkipsTheVolumesWithoutSound) {
    const MoveCase cases[] = {
        {1, {}, 0},
        {1, {SDLK_UP}, 0},
        {1, {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN}, 3},
        {1, {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN}, 4},
        {1, std::vector<SDLKey>(5, SDLK_DOWN), 5},
        {1, std::vector<SDLKey>(8, SDLK_DOWN), 5},
        {1, {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_UP}, 4},
        {1, {SDLK_DOWN, SDLK_UP, SDLK_UP, SDLK_DOWN, SDLK_DOWN}, 2},
        {0, {SDLK_DOWN, SDLK_DOWN}, 2},
        {0, {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN}, 5},
        {0, {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_UP}, 2},
        {0, std::vector<SDLKey>(6, SDLK_DOWN), 5},
        {0, {SDLK_a, SDLK_TAB, SDLK_1}, 0},
    };
    const int sound = GetParam();
    test::FixtureTree tree{options_sizes()};
    test::VirtualLoopSeam vp;
    test::start_media(tree, sound);
    for (const MoveCase& c : cases) {
        if (c.sound != sound) continue;
        test::VirtualLoopSeam run;
        for (SDLKey k : c.keys)
            run.at(0, key_down(k));
        run.at(100, test::quit_event());
        EXPECT_EQ(optionscreen(), 1);
        EXPECT_EQ(highlighted_item(), c.highlighted) << c.keys.size() << " keys";
    }
    test::stop_media();
}

INSTANTIATE_TEST_SUITE_P(Sound, OptionsMoves, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST_F(Options, EveryChangeKeyTogglesDetailAndBothWidths) {
    const SDLKey change_keys[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_SPACE, SDLK_RETURN};
    for (int item = 0; item < 3; ++item) {
        for (SDLKey key : change_keys) {
            zen = 0;
            width[0] = width[1] = 2;
            test::VirtualLoopSeam run;
            for (int i = 0; i < item; ++i)
                run.at(0, key_down(SDLK_DOWN));
            run.at(100, key_down(key));
            run.at(200, test::quit_event());
            EXPECT_EQ(optionscreen(), 1);
            const int want[3][3] = {{1, 2, 2}, {0, 1, 2}, {0, 2, 1}};
            EXPECT_EQ(zen, want[item][0]) << "item " << item << " key " << key;
            EXPECT_EQ(width[0], want[item][1]) << "item " << item << " key " << key;
            EXPECT_EQ(width[1], want[item][2]) << "item " << item << " key " << key;
            const int picture = item == 0 ? 19 : 24; // the new value, highlighted
            EXPECT_EQ(image_at(item_spot[item].x, item_spot[item].y), picture);
        }
    }
    // A second press toggles back; a change and a move in the same pass leave the changed
    // item plain, with only the new item highlighted.
    zen = 0;
    test::VirtualLoopSeam run;
    run.at(0, key_down(SDLK_SPACE));
    run.at(100, key_down(SDLK_SPACE));
    run.at(100, key_down(SDLK_SPACE));
    run.at(100, key_down(SDLK_DOWN));
    run.at(200, test::quit_event());
    EXPECT_EQ(optionscreen(), 1);
    EXPECT_EQ(zen, 1);
    EXPECT_EQ(image_at(item_spot[0].x, item_spot[0].y), 20);
    EXPECT_EQ(highlighted_item(), 1);
}

TEST_F(Options, AnItemChangedInAPassShowsItsValueWhenTheHighlightComesBack) {
    struct Batch {
        const char* name;
        std::vector<SDL_Event> events;
    };
    const Batch batches[] = {
        {"Down, Space, Up", {key_down(SDLK_DOWN), key_down(SDLK_SPACE), key_down(SDLK_UP)}},
        // Player two's choice, then the highlighted detail choice.
        {"two clicks", {click(600, 210), click(600, 100)}},
    };
    for (const Batch& b : batches) {
        zen = 0;
        width[0] = width[1] = 2;
        test::VirtualLoopSeam run;
        for (const SDL_Event& ev : b.events)
            run.at(100, ev);
        run.at(200, test::quit_event());
        EXPECT_EQ(optionscreen(), 1) << b.name;
        const int changed = width[0] == 1 ? 1 : 2;
        EXPECT_EQ(width[changed - 1], 1) << b.name;
        EXPECT_EQ(image_at(item_spot[changed].x, item_spot[changed].y), 25)
            << b.name << ": the changed choice shows hard, plain";
        EXPECT_EQ(highlighted_item(), 0) << b.name;
    }
}

TEST_F(Options, OkIsLeftByEveryChangeKeyAndEscapeKeepsTheChanges) {
    for (SDLKey key : {SDLK_LEFT, SDLK_RIGHT, SDLK_SPACE, SDLK_RETURN, SDLK_ESCAPE}) {
        zen = 0;
        test::VirtualLoopSeam run;
        run.at(0, key_down(SDLK_SPACE)); // zen on
        if (key != SDLK_ESCAPE)
            for (int i = 0; i < 5; ++i)
                run.at(0, key_down(SDLK_DOWN));
        run.at(100, key_down(key));
        EXPECT_EQ(optionscreen(), 0) << key;
        EXPECT_EQ(run.now, 150u) << key << ": left in the pass that saw it";
        EXPECT_EQ(zen, 1) << key;
        EXPECT_EQ(highlighted_item(), 5) << key;
    }
}

// Leaving the screen with a setting changed stores the options file then and there, so
// that a kill before the program's end keeps it; leaving it with nothing changed, even
// after a setting went there and back, writes nothing.
TEST_F(Options, LeavingWithASettingChangedStoresTheOptionsFile) {
    const struct {
        const char* name;
        std::vector<SDLKey> keys;
        void (*expected)(); // the settings the file holds, or null for no file at all
    } cases[] = {
        {"detail changed", {SDLK_SPACE, SDLK_ESCAPE}, [] { zen = 1; }},
        {"player two hard", {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_ESCAPE}, [] { width[1] = 1; }},
        {"changed and changed back", {SDLK_SPACE, SDLK_SPACE, SDLK_ESCAPE}, nullptr},
        {"only the highlight moved", {SDLK_DOWN, SDLK_UP, SDLK_ESCAPE}, nullptr},
    };
    for (const auto& c : cases) {
        test::TempDir home;
        setenv("HOME", home.path.c_str(), 1);
        set_default_options();
        test::VirtualLoopSeam run;
        for (SDLKey key : c.keys)
            run.at(0, key_down(key));
        EXPECT_EQ(optionscreen(), 0) << c.name;
        const std::string file = home.path + "/.pyrrhex";
        if (!c.expected) {
            EXPECT_FALSE(test::file_exists(file)) << c.name;
            continue;
        }
        set_default_options();
        c.expected();
        EXPECT_EQ(test::read_file(file), options_text()) << c.name;
    }
}

struct VolumeCase {
    int item; // 3 effects, 4 music
    int start;
    SDLKey key;
    int result;
};

TEST_F(OptionsWithSound, VolumeKeysStepClampRedrawSoundAndReachTheMixer) {
    const VolumeCase cases[] = {
        {3, 5, SDLK_LEFT, 4},   {3, 5, SDLK_RIGHT, 6}, {3, 0, SDLK_LEFT, 0}, {3, 8, SDLK_RIGHT, 8},
        {3, 5, SDLK_SPACE, 5},  {4, 3, SDLK_RIGHT, 4}, {4, 0, SDLK_LEFT, 0}, {4, 8, SDLK_RIGHT, 8},
        {4, 3, SDLK_RETURN, 3}, {4, 1, SDLK_LEFT, 0},
    };
    for (const VolumeCase& c : cases) {
        const bool effects = c.item == 3;
        (effects ? effects_volume : music_volume) = c.start;
        Mix_Volume(-1, 100); // neither a value the screen sets nor SDL_mixer's default
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        test::VirtualLoopSeam run;
        for (int i = 0; i < c.item; ++i)
            run.at(0, key_down(SDLK_DOWN));
        run.at(100, key_down(c.key));
        run.at(200, test::quit_event());
        EXPECT_EQ(optionscreen(), 1);
        const std::string what = std::to_string(c.item) + " from " + std::to_string(c.start);
        EXPECT_EQ(effects ? effects_volume : music_volume, c.result) << what;
        if (effects)
            EXPECT_EQ(Mix_Volume(3, -1), c.result * 16) << what;
        else
            EXPECT_EQ(Mix_VolumeMusic(-1), c.result * 16) << what;
        // Opened plain, highlighted by the move, redrawn by the key even when unchanged.
        EXPECT_EQ(count_pushes(run.pushed, effects ? effects_meter : music_meter), 3) << what;
        expect_meter(effects ? effects_x : music_x, c.result, true, what.c_str());
        EXPECT_EQ(Mix_GetChunk(1), sounds[0]) << what << ": a select sound for the key";
        EXPECT_EQ(Mix_Playing(-1), 2) << what << ": one for the move, one for the key";
    }
}

struct ClickCase {
    int x, y;
    int zen, width0, width1;
    int effects, music;
    int highlighted;
    bool leaves;
};

TEST_F(OptionsWithSound, ClicksChangeWhatTheyHitAndNothingElse) {
    // Start: zen 0, widths 2, effects 5, music 5, detail highlighted.
    const ClickCase cases[] = {
        {540, 84, 1, 2, 2, 5, 5, 0, false}, // the detail choice while highlighted
        {639, 124, 1, 2, 2, 5, 5, 0, false},
        {539, 90, 0, 2, 2, 5, 5, 0, false},  // just left of it
        {10, 90, 0, 2, 2, 5, 5, 0, false},   // the detail label
        {220, 198, 0, 1, 2, 5, 5, 1, false}, // player one's choice
        {320, 238, 0, 1, 2, 5, 5, 1, false},
        {321, 200, 0, 2, 2, 5, 5, 0, false},
        {210, 200, 0, 2, 2, 5, 5, 0, false}, // the difficulty label
        {540, 238, 0, 2, 1, 5, 5, 2, false}, // player two's, while detail is highlighted
        {220, 312, 0, 2, 2, 0, 5, 3, false}, // first column of the effects meter
        {235, 320, 0, 2, 2, 0, 5, 3, false},
        {236, 320, 0, 2, 2, 1, 5, 3, false},
        {364, 332, 0, 2, 2, 8, 5, 3, false}, // x = 220 + 9 cw, the bottom row
        {219, 320, 0, 2, 2, 5, 5, 0, false},
        {365, 320, 0, 2, 2, 5, 5, 0, false}, // between the meters
        {300, 311, 0, 2, 2, 5, 5, 0, false},
        {300, 333, 0, 2, 2, 5, 5, 0, false},
        {10, 320, 0, 2, 2, 5, 5, 0, false},  // the volume label
        {496, 312, 0, 2, 2, 5, 0, 4, false}, // first column of the music meter
        {639, 320, 0, 2, 2, 5, 8, 4, false},
        {495, 320, 0, 2, 2, 5, 5, 0, false},
        {280, 450, 0, 2, 2, 5, 5, 5, true}, // OK
        {360, 479, 0, 2, 2, 5, 5, 5, true},
        {279, 460, 0, 2, 2, 5, 5, 0, false},
    };
    for (const ClickCase& c : cases) {
        zen = 0;
        width[0] = width[1] = 2;
        effects_volume = music_volume = 5;
        Mix_Volume(-1, 80);
        Mix_VolumeMusic(80);
        Mix_HaltChannel(-1);
        test::VirtualLoopSeam run;
        run.at(0, click(c.x, c.y, SDL_BUTTON_RIGHT));
        run.at(100, test::quit_event());
        const std::string at = std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(optionscreen(), c.leaves ? 0 : 1) << at;
        EXPECT_EQ(zen, c.zen) << at;
        EXPECT_EQ(width[0], c.width0) << at;
        EXPECT_EQ(width[1], c.width1) << at;
        EXPECT_EQ(effects_volume, c.effects) << at;
        EXPECT_EQ(music_volume, c.music) << at;
        EXPECT_EQ(Mix_Volume(5, -1), c.effects * 16) << at;
        EXPECT_EQ(Mix_VolumeMusic(-1), c.music * 16) << at;
        EXPECT_EQ(highlighted_item(), c.highlighted) << at;
        const bool changed = c.zen != 0 || c.width0 != 2 || c.width1 != 2 || c.effects != 5 ||
                             c.music != 5 || c.leaves;
        // Every hit is redrawn with a select sound, the highlighted detail choice included.
        EXPECT_EQ(Mix_Playing(-1), changed ? 1 : 0) << at;
        if (c.zen) {
            EXPECT_EQ(image_at(item_spot[0].x, item_spot[0].y), 19) << at;
        }
    }
}

TEST_F(Options, WithoutSoundTheMetersTakeNoClicks) {
    test::VirtualLoopSeam run;
    run.at(0, click(300, 320));
    run.at(0, click(600, 320));
    run.at(100, test::quit_event());
    EXPECT_EQ(optionscreen(), 1);
    EXPECT_EQ(effects_volume, 7);
    EXPECT_EQ(music_volume, 5);
    EXPECT_EQ(highlighted_item(), 0);
}

// The whole program on the virtual clock: the title menu opens the options screen, a few
// settings change, and the screen is left by Escape or by closing the window.
class OptionsInTheProgram : public ::testing::TestWithParam<bool> {};

TEST_P(OptionsInTheProgram, SettingsReachTheOptionsFile) {
    const bool close_window = GetParam();
    test::FixtureTree tree{options_sizes()};
    test::TempDir home;
    setenv("PYRRHEX_DATA", tree.root.c_str(), 1);
    setenv("HOME", home.path.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::VirtualLoopSeam vp;
    for (int i = 0; i < 3; ++i) // the title menu: options
        vp.at(0, key_down(SDLK_DOWN));
    vp.at(0, key_down(SDLK_RETURN));
    vp.at(100, key_down(SDLK_SPACE)); // zen
    vp.at(100, key_down(SDLK_DOWN));
    vp.at(100, key_down(SDLK_DOWN));
    vp.at(100, key_down(SDLK_RETURN)); // player two hard
    vp.at(100, key_down(SDLK_DOWN));
    vp.at(100, key_down(SDLK_LEFT)); // effects 6
    vp.at(100, click(639, 320));     // music 8
    if (close_window) {
        vp.at(200, test::quit_event());
    } else {
        vp.at(200, key_down(SDLK_ESCAPE));
        vp.at(400, key_down(SDLK_ESCAPE)); // the title menu again: exit
    }
    char name[] = "pyrrhex";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(pyrrhex_main(1, argv), 0);
    EXPECT_EQ(vp.now, close_window ? 250u : 450u);
    const std::string file = test::read_file(home.path + "/.pyrrhex");
    for (const char* line :
         {"\ndetails=zen\n", "\ndiff1=normal\n", "\ndiff2=hard\n", "\neffects=6\n", "\nmusic=8\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << "in:\n" << file;
}

INSTANTIATE_TEST_SUITE_P(Endings, OptionsInTheProgram, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WindowClosed" : "Escape"; });

} // namespace
} // namespace pyrrhex
