// SPDX-License-Identifier: MIT
// The window's keys and focus in every screen: Alt+Return and F11 switch between window and
// fullscreen and do nothing else there (Return keeps its own meaning), and a window that
// loses the focus pauses a game, waiting for fire or with a wave running, and nothing else.
#include "../game/game_fixture.h"
#include "highscore/highscore.h"
#include "media/assets.h"
#include "menus/menus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pyrrhex {
namespace {

using test::key_down;

SDL_Event alt_return() {
    SDL_Event ev = key_down(SDLK_RETURN);
    ev.key.keysym.mod = KMOD_LALT;
    return ev;
}

SDL_Event focus(int gain, Uint8 state = SDL_APPINPUTFOCUS) {
    SDL_Event ev{};
    ev.type = SDL_ACTIVEEVENT;
    ev.active.gain = static_cast<Uint8>(gain);
    ev.active.state = state;
    return ev;
}

bool fullscreen() {
    return (screen->flags & SDL_FULLSCREEN) != 0;
}

class WindowKeys : public test::GameFixture {};

// Each screen, with a fullscreen key scripted where Return would act, then what ends it;
// check tells whether the screen did only what its other keys asked for.
struct ScreenCase {
    const char* screen;
    std::function<void(test::VirtualLoopSeam&, const SDL_Event&)> script;
    std::function<int()> run;
    std::function<std::string(int)> check; // empty when all is well
};

std::vector<ScreenCase> screen_cases() {
    return {
        {"title",
         [](test::VirtualLoopSeam& vp, const SDL_Event& key) {
             vp.at(0, key);
             vp.at(60, key_down(SDLK_DOWN));
             vp.at(120, key_down(SDLK_RETURN));
         },
         title, [](int r) { return r == 1 ? "" : "the title chose entry " + std::to_string(r); }},
        {"options",
         [](test::VirtualLoopSeam& vp, const SDL_Event& key) {
             vp.at(0, key); // Return on the first item switches the background detail
             vp.at(100, key_down(SDLK_ESCAPE));
         },
         optionscreen, [](int) { return zen == 0 ? "" : std::string("the detail was switched"); }},
        {"game",
         [](test::VirtualLoopSeam& vp, const SDL_Event& key) {
             vp.at(0, key); // Return fires: the wave would start
             vp.at(200, key_down(SDLK_ESCAPE));
         },
         [] { return game(mode_one_player); },
         [](int) { return bomber_go == 0 ? "" : std::string("a wave started"); }},
        {"pause",
         [](test::VirtualLoopSeam& vp, const SDL_Event& key) {
             vp.at(0, key);
             vp.at(100, key_down(SDLK_TAB));
         },
         pausescreen,
         [](int r) { return r == 0 ? "" : "the pause ended with " + std::to_string(r); }},
        {"name entry",
         [](test::VirtualLoopSeam& vp, const SDL_Event& key) {
             vp.at(0, key_down(SDLK_a));
             vp.at(0, key); // Return accepts the name as it stands
             vp.at(100, key_down(SDLK_b));
             vp.at(200, key_down(SDLK_ESCAPE));
         },
         [] { return sign_highscore(0); },
         [](int) {
             return std::string(highscorer) == "AB" ? "" : "the name is " + std::string(highscorer);
         }},
        {"high-score screen",
         [](test::VirtualLoopSeam& vp, const SDL_Event& key) {
             vp.at(0, key); // any other key hurries the spraying
             vp.at(400, key_down(SDLK_ESCAPE));
         },
         highscorescreen,
         [](int) { return quick_spray == 0 ? "" : std::string("the spraying was hurried"); }},
    };
}

TEST_F(WindowKeys, AltReturnAndF11SwitchFullscreenInEveryScreenAndDoNothingElse) {
    const std::pair<const char*, SDL_Event> keys[] = {{"Alt+Return", alt_return()},
                                                      {"F11", key_down(SDLK_F11)}};
    for (const ScreenCase& c : screen_cases()) {
        for (const auto& [name, key] : keys) {
            test::reset_game_state();
            zen = 0;
            quick_spray = 0;
            const bool before = fullscreen();
            vp.script.clear();
            vp.now = 0;
            vp.pushed.clear();
            c.script(vp, key);
            const int result = c.run();
            EXPECT_EQ(c.check(result), "") << c.screen << ", " << name;
            EXPECT_NE(fullscreen(), before) << c.screen << ", " << name << " did not switch";
            bool whole = false;
            for (const SDL_Rect& r : vp.pushed)
                whole = whole || (r.x == 0 && r.y == 0 && r.w == 640 && r.h == 480);
            EXPECT_TRUE(whole) << c.screen << ", " << name << ": the screen was not shown again";
        }
    }
}

// The pause's notice pushed to show it and to erase it: the times of those two pushes.
std::vector<Uint32> pause_notice_pushes(const test::VirtualLoopSeam& vp) {
    std::vector<Uint32> at;
    for (std::size_t i = 0; i < vp.pushed.size(); ++i)
        if (vp.pushed[i].w == 160 && vp.pushed[i].h == 40) at.push_back(vp.pushed_at[i]);
    return at;
}

TEST_F(WindowKeys, ALostFocusPausesAGameWaitingForFireOrMidWaveAndComingBackDoesNotResume) {
    struct Case {
        const char* what;
        Uint32 fire_at; // 0: no wave is started
        Uint8 state;
    };
    const Case cases[] = {{"waiting for fire", 0, SDL_APPINPUTFOCUS},
                          {"mid-wave", 10, SDL_APPINPUTFOCUS},
                          {"minimised mid-wave", 10, SDL_APPACTIVE}};
    for (const Case& c : cases) {
        test::reset_game_state();
        vp.script.clear();
        vp.now = 0;
        vp.pushed.clear();
        vp.pushed_at.clear();
        if (c.fire_at) vp.at(c.fire_at, key_down(SDLK_SPACE));
        vp.at(1000, focus(0, c.state));
        vp.at(1500, focus(1, c.state));
        vp.at(3000, key_down(SDLK_TAB)); // the player resumes
        vp.at(3500, key_down(SDLK_ESCAPE));
        game(mode_one_player);
        const std::vector<Uint32> notice = pause_notice_pushes(vp);
        ASSERT_EQ(notice.size(), 2u) << c.what << ": the pause notice shown and erased";
        EXPECT_GE(notice[0], 1000u) << c.what;
        EXPECT_LT(notice[0], 1100u) << c.what << ": paused within a frame of the loss";
        EXPECT_GE(notice[1], 3000u) << c.what << ": only Tab resumed";
        EXPECT_EQ(bomber_go != 0, c.fire_at != 0) << c.what;
    }
}

TEST_F(WindowKeys, ALostFocusDoesNothingInTheTitleOrTheHighScoreScreen) {
    vp.at(0, focus(0));
    vp.at(60, key_down(SDLK_DOWN));
    vp.at(120, key_down(SDLK_RETURN));
    EXPECT_EQ(title(), 1) << "the title went on as without the loss";

    vp.script.clear();
    quick_spray = 0;
    vp.at(vp.now, focus(0));
    vp.at(vp.now + 400, key_down(SDLK_ESCAPE));
    EXPECT_EQ(highscorescreen(), 0);
    EXPECT_EQ(quick_spray, 0) << "the spraying was not hurried";
}

} // namespace
} // namespace pyrrhex
