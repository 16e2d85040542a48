// SPDX-License-Identifier: MIT
// The window on the display: which SDL 1.2 runs the game, the scale chosen for the desktop
// and the player's variables, and the keys and focus events that belong to the window.
#include "harness.h"
#include "media/display.h"

#include <gtest/gtest.h>

namespace pyrrhex {
namespace {

// Puts the window's decisions to the test as questions about plain values: a version, a desktop
// size, the player's two strings or an SDL event goes in, and the answer is compared with an
// expected one. The tables keep their rows independent, so a row can be added anywhere. The
// exception is runs_on_classic_sdl, which takes no argument and answers for the SDL the suite
// itself runs on. The events of the last test are built by key_with and active.
TEST(SdlVersion, SdlTwelveCompatReportsOnePointTwoPointFiftyAndLater) {
    struct Case {
        Uint8 major, minor, patch;
        bool classic;
    };
    // The line falls between patch 49 and patch 50 of 1.2, so both neighbours are here: 49 is
    // still classic, 50 is not.
    const Case cases[] = {{1, 2, 15, true},  {1, 2, 14, true},  {1, 2, 49, true},
                          {1, 2, 50, false}, {1, 2, 60, false}, {1, 2, 68, false}};
    for (const Case& c : cases) {
        const SDL_version v{c.major, c.minor, c.patch};
        EXPECT_EQ(is_classic_sdl(v), c.classic)
            << int(c.major) << '.' << int(c.minor) << '.' << int(c.patch);
    }
    EXPECT_FALSE(runs_on_classic_sdl()) << "the suite runs on sdl12-compat";
}

TEST(WindowScale, TheLargestWholeScaleThatFitsWithRoomForPanelsAndATitleBar) {
    struct Case {
        int w, h, scale;
    };
    // The rows fit a 640x480 picture with 100 pixels of height to spare. Scale 2 needs 2 * 480 +
    // 100 = 1060, so 1920x1060 gives 2 and 1920x1059 gives 1; scale 3 needs 1540, which 1600 has
    // and 1440 has not. A desktop too small, or of unknown size 0x0, still gives 1, never 0.
    const Case cases[] = {
        {3840, 2160, 4}, {2560, 1600, 3}, {2560, 1440, 2}, {1920, 1200, 2}, {1920, 1080, 2},
        {1600, 1200, 2}, {1680, 1050, 1}, {1366, 768, 1},  {1280, 1024, 1}, {800, 600, 1},
        {640, 480, 1},   {320, 200, 1},   {0, 0, 1},       {7680, 4320, 8}, {1920, 1060, 2},
        {1920, 1059, 1}, {1359, 2000, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window_scale_for(c.w, c.h), c.scale) << c.w << 'x' << c.h;
}

TEST(WindowScale, ThePlayersOwnVariablesFullscreenAndClassicSdlLeaveTheWindowAlone) {
    struct Case {
        const char* what;
        const char* scaling;
        const char* method;
        bool fullscreen, classic;
        int w, h;
        int scale;
        bool nearest;
    };
    // A scale of 0 means that the window is left as it is, so 1366x768, where only 1 fits, expects
    // 0 here and not 1. The two results are decided apart: fullscreen drops the scale but keeps
    // nearest, while the player's method drops nearest but keeps the scale of 2.
    const Case cases[] = {
        {"nothing set, 1920x1080", nullptr, nullptr, false, false, 1920, 1080, 2, true},
        {"nothing set, 3840x2160", nullptr, nullptr, false, false, 3840, 2160, 4, true},
        {"nothing set, 1366x768", nullptr, nullptr, false, false, 1366, 768, 0, true},
        {"nothing set, no size known", nullptr, nullptr, false, false, 0, 0, 0, true},
        {"the player's scale", "3", nullptr, false, false, 3840, 2160, 0, false},
        {"the player's scale of 1", "1", nullptr, false, false, 1920, 1080, 0, false},
        {"the player's method", nullptr, "linear", false, false, 1920, 1080, 2, false},
        {"the player's both", "2", "nearest", false, false, 1920, 1080, 0, false},
        {"fullscreen", nullptr, nullptr, true, false, 1920, 1080, 0, true},
        {"fullscreen, the player's method", nullptr, "linear", true, false, 1920, 1080, 0, false},
        {"classic SDL", nullptr, nullptr, false, true, 1920, 1080, 0, false},
        {"classic SDL, fullscreen", nullptr, nullptr, true, true, 3840, 2160, 0, false},
    };
    for (const Case& c : cases) {
        const WindowScale got =
            choose_window_scale(c.scaling, c.method, c.fullscreen, c.classic, c.w, c.h);
        EXPECT_EQ(got.scale, c.scale) << c.what;
        EXPECT_EQ(got.nearest, c.nearest) << c.what;
    }
}

SDL_Event key_with(SDLKey sym, SDLMod mod) {
    SDL_Event ev = test::key_down(sym);
    ev.key.keysym.mod = mod;
    return ev;
}

// The event is zeroed first, so only the three members set here carry anything. A gain of 0 is a
// loss and 1 a return; state is a mask of what was lost or regained.
SDL_Event active(int gain, Uint8 state) {
    SDL_Event ev{};
    ev.type = SDL_ACTIVEEVENT;
    ev.active.gain = static_cast<Uint8>(gain);
    ev.active.state = state;
    return ev;
}

TEST(WindowEvents, AltReturnAndF11AreTheFullscreenKeysAndALostFocusIsKeyboardOrMinimised) {
    EXPECT_TRUE(is_fullscreen_key(key_with(SDLK_F11, KMOD_NONE)));
    EXPECT_TRUE(is_fullscreen_key(key_with(SDLK_F11, KMOD_LSHIFT)));
    EXPECT_TRUE(is_fullscreen_key(key_with(SDLK_RETURN, KMOD_LALT)));
    EXPECT_TRUE(is_fullscreen_key(key_with(SDLK_RETURN, KMOD_RALT)));
    EXPECT_FALSE(is_fullscreen_key(key_with(SDLK_RETURN, KMOD_NONE)));
    EXPECT_FALSE(is_fullscreen_key(key_with(SDLK_RETURN, KMOD_LCTRL)));
    EXPECT_FALSE(is_fullscreen_key(key_with(SDLK_SPACE, KMOD_LALT)));
    EXPECT_FALSE(is_fullscreen_key(key_with(SDLK_F10, KMOD_NONE)));
    // Same key, same modifiers, only the type differs: if a release counted too, one keystroke
    // would switch the window twice.
    SDL_Event release = key_with(SDLK_F11, KMOD_NONE);
    release.type = SDL_KEYUP;
    EXPECT_FALSE(is_fullscreen_key(release));

    EXPECT_TRUE(is_focus_lost(active(0, SDL_APPINPUTFOCUS)));
    EXPECT_TRUE(is_focus_lost(active(0, SDL_APPACTIVE)));
    // Several bits can arrive in one event, so the mask has to be tested bit by bit; comparing it
    // with SDL_APPACTIVE for equality would miss this one.
    EXPECT_TRUE(is_focus_lost(active(0, SDL_APPACTIVE | SDL_APPMOUSEFOCUS)));
    EXPECT_FALSE(is_focus_lost(active(0, SDL_APPMOUSEFOCUS))) << "the pointer left";
    EXPECT_FALSE(is_focus_lost(active(1, SDL_APPINPUTFOCUS))) << "the focus came back";
    // SDL_Event is a union, so the type has to be checked before gain and state mean anything.
    EXPECT_FALSE(is_focus_lost(test::key_down(SDLK_TAB)));
}

} // namespace
} // namespace pyrrhex
