// SPDX-License-Identifier: MIT
// The name entry: the keys and the name they make, its limit, how Return, Escape and a
// window close end it, where the name is drawn and when, its sounds and its music.
#include "harness.h"
#include "highscore/highscore.h"
#include "media/assets.h"
#include "media/pads.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pyrrhex {
namespace {

using test::key_down;
using test::quit_event;

// The font is 378 x 20: cells gw = 10 wide, cell k starting at k * 10.5 (rounded down), so a
// character lands at left + i * 10.5 and the name of n characters starts at (640 - 10 n) / 2.
constexpr int font_w = 378;
constexpr int font_h = 20;

assetgen::Rgb cell_colour(int k) {
    return assetgen::rgb(200, 40 + 4 * k, 16);
}

// A font whose every cell has a colour of its own, so the screen tells which cell was copied.
assetgen::Picture painted_font() {
    assetgen::Picture font(font_w, font_h);
    for (int k = 0; k < 36; ++k)
        for (int x = k * font_w / 36; x < (k + 1) * font_w / 36; ++x)
            for (int y = 0; y < font_h; ++y)
                font.at(x, y) = cell_colour(k);
    return font;
}

// The font cell shown at (x, y); -1 for black, -2 for anything else.
int cell_at(int x, int y) {
    const assetgen::Rgb c = test::screen_rgb(x, y);
    if (c == 0) return -1;
    for (int k = 0; k < 36; ++k)
        if (test::shows_colour(c, cell_colour(k))) return k;
    return -2;
}

// The cells a row of the band shows from x0 to x1 inclusive, run-length coded: a pair of
// (cell, first x) for each change.
std::vector<std::pair<int, int>> band_row(int y, int x0, int x1) {
    std::vector<std::pair<int, int>> runs;
    for (int x = x0; x <= x1; ++x) {
        const int k = cell_at(x, y);
        if (runs.empty() || runs.back().first != k) runs.push_back({k, x});
    }
    return runs;
}

std::vector<SDLKey> keys_of(const std::string& typed) {
    std::vector<SDLKey> keys;
    for (char c : typed)
        keys.push_back(static_cast<SDLKey>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    return keys;
}

class NameEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(assetgen::write_png(tree.path(image_names[100]), painted_font()));
        test::start_media(tree, sound);
        std::snprintf(highscorer, sizeof highscorer, "%s", "KORVIN DELMA");
    }
    void TearDown() override { test::stop_media(); }
    // Types the keys in one batch at time 0, then ends the entry with Escape at 200.
    int type(const std::vector<SDLKey>& keys) {
        for (SDLKey k : keys)
            vp.at(0, key_down(k));
        vp.at(200, key_down(SDLK_ESCAPE));
        return sign_highscore(0);
    }
    int sound = 0;
    test::FixtureTree tree{{{99, {200, 60}}}};
    test::VirtualLoopSeam vp;
};

struct TypingCase {
    const char* name;
    std::vector<SDLKey> keys;
    const char* result;
};

TEST_F(NameEntry, KeysMakeTheNameByTheirKeyCodes) {
    const SDLKey shift = SDLK_LSHIFT;
    const TypingCase cases[] = {
        {"letters are upper-cased", {SDLK_a, SDLK_b, SDLK_c}, "ABC"},
        {"Shift plays no part", {shift, SDLK_a, SDLK_RSHIFT, SDLK_1}, "A1"},
        {"digits and spaces", {SDLK_0, SDLK_SPACE, SDLK_9, SDLK_z}, "0 9Z"},
        {"keypad digits and other keys are ignored",
         {SDLK_KP1, SDLK_TAB, SDLK_MINUS, SDLK_F1, SDLK_UP, SDLK_PERIOD},
         ""},
        {"twelve at most", keys_of("ABCDEFGHIJKLMNO"), "ABCDEFGHIJKL"},
        {"Backspace makes room for a new twelfth",
         [] {
             auto k = keys_of("ABCDEFGHIJKLM");
             k.push_back(SDLK_BACKSPACE);
             k.push_back(SDLK_z);
             k.push_back(SDLK_y);
             return k;
         }(),
         "ABCDEFGHIJKZ"},
        {"Backspace and Delete remove the last", {SDLK_a, SDLK_b, SDLK_DELETE, SDLK_c}, "AC"},
        {"both on an empty name do nothing", {SDLK_BACKSPACE, SDLK_DELETE, SDLK_x}, "X"},
    };
    for (const TypingCase& c : cases) {
        test::VirtualLoopSeam run;
        for (SDLKey k : c.keys)
            run.at(0, key_down(k));
        run.at(200, key_down(SDLK_ESCAPE));
        EXPECT_EQ(sign_highscore(1), 0) << c.name;
        EXPECT_STREQ(highscorer, c.result) << c.name;
        EXPECT_EQ(run.now, 200u) << c.name;
    }
}

struct EndCase {
    const char* name;
    std::vector<std::pair<Uint32, SDL_Event>> events;
    int result;
    const char* holder;
    Uint32 ends_at;
};

TEST_F(NameEntry, ReturnFinishesItsCycleEscapeAndCloseEndAtOnce) {
    const EndCase cases[] = {
        {"Return at once accepts the empty name", {{0, key_down(SDLK_RETURN)}}, 0, "", 50},
        {"a letter after Return still counts",
         {{0, key_down(SDLK_RETURN)}, {0, key_down(SDLK_q)}},
         0,
         "Q",
         50},
        {"an Escape after Return ends at once",
         {{120, key_down(SDLK_a)}, {120, key_down(SDLK_RETURN)}, {120, key_down(SDLK_ESCAPE)}},
         0,
         "A",
         150},
        {"a close after Return ends at once with 2",
         {{120, key_down(SDLK_RETURN)}, {120, quit_event()}},
         2,
         "",
         150},
        {"Escape at once leaves the name empty", {{0, key_down(SDLK_ESCAPE)}}, 0, "", 0},
        {"Escape keeps what was typed",
         {{0, key_down(SDLK_a)}, {60, key_down(SDLK_b)}, {60, key_down(SDLK_ESCAPE)}},
         0,
         "AB",
         100},
        {"a close keeps what was typed",
         {{0, key_down(SDLK_a)}, {0, key_down(SDLK_b)}, {250, quit_event()}},
         2,
         "AB",
         250},
        {"releases and the mouse are ignored",
         {{0, test::key_up(SDLK_a)},
          {0, test::motion(320, 200)},
          {0, test::click(320, 200)},
          {100, key_down(SDLK_RETURN)}},
         0,
         "",
         150},
    };
    for (const EndCase& c : cases) {
        test::VirtualLoopSeam run;
        for (const auto& [ms, ev] : c.events)
            run.at(ms, ev);
        EXPECT_EQ(sign_highscore(0), c.result) << c.name;
        EXPECT_STREQ(highscorer, c.holder) << c.name;
        EXPECT_EQ(run.now, c.ends_at) << c.name;
        EXPECT_EQ(run.delays, std::vector<Uint32>(run.delays.size(), 50)) << c.name;
    }
}

TEST_F(NameEntry, DrawsTheHeadingOnBlackAndTheNameCentredWithSpacesAsGaps) {
    // " A Z9 ": six cells from (640 - 60) / 2 = 290, at 290, 300, 311, 321, 332, 342; each
    // character is 10 wide, so the half pixel of the step shows as a gap at 331.
    EXPECT_EQ(type({SDLK_SPACE, SDLK_a, SDLK_SPACE, SDLK_z, SDLK_9, SDLK_SPACE}), 0);
    EXPECT_STREQ(highscorer, " A Z9 ");
    EXPECT_EQ(test::image_at(0, 0), 99);
    EXPECT_EQ(test::image_at(199, 59), 99);
    EXPECT_EQ(test::screen_rgb(200, 0), 0u);
    EXPECT_EQ(test::screen_rgb(0, 60), 0u);
    EXPECT_EQ(test::screen_rgb(639, 479), 0u);
    const std::vector<std::pair<int, int>> row = {{-1, 0},   {10, 300}, {-1, 310}, {35, 321},
                                                  {-1, 331}, {9, 332},  {-1, 342}};
    EXPECT_EQ(band_row(200, 0, 639), row);
    EXPECT_EQ(band_row(219, 0, 639), row);
    EXPECT_EQ(band_row(199, 0, 639), (std::vector<std::pair<int, int>>{{-1, 0}}));
    EXPECT_EQ(band_row(220, 0, 639), (std::vector<std::pair<int, int>>{{-1, 0}}));
}

TEST_F(NameEntry, ARemovedCharacterIsClearedAndTheNameRecentred) {
    // "AB" was at 310 and 320; "A" alone sits at 315.
    vp.at(0, key_down(SDLK_a));
    vp.at(0, key_down(SDLK_b));
    vp.at(100, key_down(SDLK_BACKSPACE));
    vp.at(200, key_down(SDLK_ESCAPE));
    EXPECT_EQ(sign_highscore(0), 0);
    EXPECT_EQ(band_row(210, 0, 639),
              (std::vector<std::pair<int, int>>{{-1, 0}, {10, 315}, {-1, 325}}));
}

TEST_F(NameEntry, TheBandIsPushedOnlyWhenTheNameChanged) {
    vp.pushed.clear();
    vp.at(60, key_down(SDLK_a));
    vp.at(60, key_down(SDLK_b));
    vp.at(160, key_down(SDLK_F1));
    vp.at(160, key_down(SDLK_BACKSPACE));
    vp.at(160, key_down(SDLK_BACKSPACE));
    vp.at(160, key_down(SDLK_BACKSPACE)); // on the empty name: no change
    vp.at(260, key_down(SDLK_DELETE));
    vp.at(360, key_down(SDLK_ESCAPE));
    EXPECT_EQ(sign_highscore(0), 0);
    // Passes at 0 (the empty band), 50, 100 (a, b), 150, 200 (both removed), 250, 300
    // (Delete on nothing), 350, then Escape at 400.
    EXPECT_EQ(vp.now, 400u);
    ASSERT_EQ(vp.pushed.size(), 4u);
    const SDL_Rect& whole = vp.pushed[0];
    EXPECT_TRUE(whole.x == 0 && whole.y == 0 && whole.w == 640 && whole.h == 480);
    for (std::size_t i = 1; i < vp.pushed.size(); ++i) {
        const SDL_Rect& r = vp.pushed[i];
        EXPECT_TRUE(r.x == 0 && r.y == 200 && r.w == 640 && r.h == font_h) << i;
    }
}

class NameEntryWithSound : public NameEntry {
  protected:
    NameEntryWithSound() { sound = 1; }
};

// Every start of a sound on channel 0: a new sound cut off, or one halted or finished,
// reports the one before it.
int channel_0_done;
void count_channel_done(int channel) {
    if (channel == 0) ++channel_0_done;
}
int sounds_started_on_channel_0() {
    SDL_LockAudio();
    const int started = channel_0_done + Mix_Playing(0);
    SDL_UnlockAudio();
    return started;
}

struct SoundCase {
    const char* name;
    std::vector<SDLKey> keys; // then Escape, which plays nothing
    int started;              // sounds started on channel 0
    int last;                 // the sound channel 0 plays at the end, -1 for none
};

TEST_F(NameEntryWithSound, EachChangePlaysItsSoundOnChannelZero) {
    std::vector<SDLKey> thirteen = keys_of("ABCDEFGHIJKLM");
    const SoundCase cases[] = {
        {"a letter selects", {SDLK_a}, 1, 0},
        {"a removal confirms", {SDLK_a, SDLK_BACKSPACE}, 2, 1},
        {"Return accepts", {SDLK_RETURN}, 1, 3},
        {"removing from an empty name is silent", {SDLK_BACKSPACE, SDLK_DELETE}, 0, -1},
        {"a key past twelve is silent", thirteen, 12, 0},
        {"ignored keys are silent", {SDLK_F1, SDLK_KP5, SDLK_LSHIFT}, 0, -1},
    };
    Mix_ChannelFinished(count_channel_done);
    for (const SoundCase& c : cases) {
        Mix_HaltChannel(-1);
        channel_0_done = 0;
        test::VirtualLoopSeam run;
        for (SDLKey k : c.keys)
            run.at(0, key_down(k));
        run.at(100, key_down(SDLK_ESCAPE));
        sign_highscore(0);
        EXPECT_EQ(sounds_started_on_channel_0(), c.started) << c.name;
        if (c.last >= 0) {
            EXPECT_EQ(Mix_Playing(0), 1) << c.name;
            EXPECT_EQ(Mix_GetChunk(0), sounds[static_cast<std::size_t>(c.last)]) << c.name;
        } else {
            EXPECT_EQ(Mix_Playing(0), 0) << c.name;
        }
        EXPECT_EQ(Mix_Playing(-1), Mix_Playing(0)) << c.name << ": no other channel";
    }
    Mix_ChannelFinished(nullptr);
}

TEST_F(NameEntryWithSound, PlaysTheNameEntryMusicAtTheMusicVolume) {
    music_volume = 6;
    vp.at(0, key_down(SDLK_RETURN));
    ASSERT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(sign_highscore(0), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 96);
    Mix_HaltMusic();
    // Without its own track the screen plays none of the others.
    Mix_Music* own = highscore_music;
    highscore_music = nullptr;
    test::VirtualLoopSeam run;
    run.at(0, key_down(SDLK_RETURN));
    sign_highscore(0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    highscore_music = own;
}

// --- With a pad ---------------------------------------------------------------------------

using test::joy_axis;
using test::joy_button;
using test::joy_hat;

// A pad's presses, one entry cycle (50 ms) apart from time 0: a button pressed and let go,
// or the stick pushed and let back.
struct PadPress {
    SDL_Event press, let_go;
};
PadPress tap(int button) {
    return {joy_button(0, button, true), joy_button(0, button, false)};
}
PadPress stick(int axis, int value) {
    return {joy_axis(0, axis, value), joy_axis(0, axis, 0)};
}
const PadPress up = tap(11), down = tap(12), left = tap(13), right = tap(14), a = tap(0),
               b = tap(1), start = tap(6);

std::vector<PadPress> times(int n, const PadPress& p) {
    return std::vector<PadPress>(static_cast<std::size_t>(n), p);
}
std::vector<PadPress> operator+(std::vector<PadPress> x, const std::vector<PadPress>& y) {
    x.insert(x.end(), y.begin(), y.end());
    return x;
}

// Schedules the presses, and Escape one cycle after the last unless it ended the entry.
Uint32 script_presses(test::VirtualLoopSeam& run, const std::vector<PadPress>& presses) {
    Uint32 t = 0;
    for (const PadPress& p : presses) {
        run.at(t, p.press);
        run.at(t, p.let_go);
        t += 50;
    }
    run.at(t, key_down(SDLK_ESCAPE));
    return t;
}

TEST_F(NameEntry, APadChoosesEachCharacterTakesItRemovesItAndFinishes) {
    struct Case {
        const char* name;
        PadLayout layout;
        std::vector<PadPress> presses;
        const char* result;
        bool ends_on_start;
    };
    const Case cases[] = {
        {"A takes the A it starts on", controller_layout, {a}, "A", false},
        {"up twice, then right", controller_layout, {up, up, right}, "C", false},
        {"each new character starts at A", controller_layout, {up, a, a}, "BA", false},
        {"down wraps to the space, then 9",
         controller_layout,
         {down, a, down, down, a},
         " 9",
         false},
        {"the digits follow Z", controller_layout, times(26, up) + std::vector<PadPress>{a}, "0",
         false},
        {"the space follows 9 and A the space", controller_layout,
         times(36, up) + std::vector<PadPress>{a, down, up, a}, " A", false},
        {"left and B remove the last", controller_layout, {a, a, a, left, b, up, a}, "AB", false},
        {"Start finishes without the character being chosen",
         controller_layout,
         {up, a, up, start},
         "B",
         true},
        {"twelve at most", controller_layout, times(14, a), "AAAAAAAAAAAA", false},
        {"a plain joystick's hat and buttons",
         generic_layout(6),
         {{joy_hat(0, SDL_HAT_UP), joy_hat(0, SDL_HAT_CENTERED)}, tap(0), tap(0), tap(1), tap(5)},
         "B",
         true},
        {"the stick",
         controller_layout,
         {stick(1, -32768), stick(1, -20000), stick(0, 32767), stick(1, 32767), stick(0, 20000),
          stick(0, -32768)},
         "C",
         false},
    };
    for (const Case& c : cases) {
        test::use_pads(1, c.layout);
        test::VirtualLoopSeam run;
        const Uint32 last = script_presses(run, c.presses);
        EXPECT_EQ(sign_highscore(0), 0) << c.name;
        EXPECT_STREQ(highscorer, c.result) << c.name;
        // Start, like Return, ends the entry after the rest of its cycle, before the Escape.
        EXPECT_EQ(run.now, last) << c.name;
        EXPECT_EQ(run.script.empty(), !c.ends_on_start) << c.name;
    }
}

TEST_F(NameEntry, ThePadsCharacterBlinksWhereItGoesAndAKeyTakesItAway) {
    test::use_pads(1);
    // Cycles at 0, 50, ...: B, A, B typed by 100; from then on the chosen A blinks after
    // them, shown for eight cycles and hidden for eight.
    script_presses(vp, {up, a, a, up, a});
    vp.script.pop_back(); // no Escape: the entry goes on
    vp.at(2000, key_down(SDLK_x));
    vp.at(2500, key_down(SDLK_ESCAPE));
    std::vector<std::pair<int, int>> seen_at_500, seen_at_800, seen_at_1200;
    vp.on_delay = [&](Uint32) {
        if (vp.now == 500) seen_at_500 = band_row(210, 300, 360);
        if (vp.now == 800) seen_at_800 = band_row(210, 300, 360);
        if (vp.now == 1200) seen_at_1200 = band_row(210, 300, 360);
    };
    vp.pushed.clear();
    sign_highscore(0);
    EXPECT_STREQ(highscorer, "BABX");
    // "BAB" from (640 - 30) / 2 = 305: cells at 305, 315, 326; the chosen A at 336.
    const std::vector<std::pair<int, int>> name{
        {-1, 300}, {11, 305}, {10, 315}, {-1, 325}, {11, 326}};
    auto with = [&](std::vector<std::pair<int, int>> row, bool shown) {
        row.push_back({shown ? 10 : -1, 336});
        if (shown) row.push_back({-1, 346});
        return row;
    };
    // Drawn at the cycle at 200, whose own blink step counts: hidden at the cycle at 550,
    // shown again at 950, hidden at 1350, shown at 1750.
    EXPECT_EQ(seen_at_500, with(name, true)) << "shown";
    EXPECT_EQ(seen_at_800, with(name, false)) << "hidden";
    EXPECT_EQ(seen_at_1200, with(name, true)) << "shown again";
    // The blinks push the chosen cell alone.
    int blink_pushes = 0;
    for (const SDL_Rect& r : vp.pushed)
        if (test::same_rect(r, SDL_Rect{336, 200, 10, 20})) ++blink_pushes;
    EXPECT_EQ(blink_pushes, 4);
    // The key typed at 2000 leaves the keyboard's look: "BABX" and nothing after it.
    EXPECT_EQ(band_row(210, 0, 639),
              (std::vector<std::pair<int, int>>{
                  {-1, 0}, {11, 300}, {10, 310}, {-1, 320}, {11, 321}, {33, 331}, {-1, 341}}));
}

} // namespace
} // namespace pyrrhex
