// SPDX-License-Identifier: MIT
// Which windows get the software presentation, and that the player's own choice stays.
#include "media/display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace pyrrhex {
namespace {

// A window's scale, the player's renderer and framebuffer choices, fullscreen or not, and
// whether the game picks the software renderer for it.
struct Case {
    const char* what;
    // In this and the next two members a null means unset, which is not the same as an empty
    // string. An empty scale counts as no scale, but an empty renderer still counts as the
    // player's choice.
    const char* scaling;
    const char* driver;
    const char* acceleration;
    bool fullscreen;
    bool want;
};

TEST(Presentation, OnlyAWindowDrawnOneToOneThatThePlayerLeftAloneIsPresentedInSoftware) {
    // A scale is judged by its value: "1", "1.0", "0" and "" all leave the window one to one,
    // while "0.5" is as much a scaling as "2". The renderer and framebuffer variables are judged
    // only by being set, so even the values the game would choose itself turn its choice off.
    const Case cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, false, true},
        {"scale 1", "1", nullptr, nullptr, false, true},
        {"scale 1.0", "1.0", nullptr, nullptr, false, true},
        {"a scale SDL ignores", "0", nullptr, nullptr, false, true},
        {"an empty scale", "", nullptr, nullptr, false, true},
        {"scaled 2x", "2", nullptr, nullptr, false, false},
        {"scaled 1.5x", "1.5", nullptr, nullptr, false, false},
        {"scaled down", "0.5", nullptr, nullptr, false, false},
        {"fullscreen", nullptr, nullptr, nullptr, true, false},
        {"the player's renderer", nullptr, "opengl", nullptr, false, false},
        {"the player's renderer, the same as ours", nullptr, "software", nullptr, false, false},
        {"the player's renderer, empty", nullptr, "", nullptr, false, false},
        {"the player's framebuffer", nullptr, nullptr, "1", false, false},
        {"the player's framebuffer, the same as ours", nullptr, nullptr, "0", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            wants_software_presentation(c.scaling, c.driver, c.acceleration, c.fullscreen, false),
            c.want)
            << c.what;
}

TEST(Presentation, AScaledOrFullscreenWindowIsPresentedInSoftwareWhereOpenGlIsSoftwareToo) {
    // With OpenGL in software too, given by the last argument of the call, scale and fullscreen no
    // longer matter and "2" now expects true. The player's own renderer or framebuffer variable
    // still wins.
    const Case cases[] = {
        {"scale 1", "1", nullptr, nullptr, false, true},
        {"scaled 2x", "2", nullptr, nullptr, false, true},
        {"scaled 1.5x", "1.5", nullptr, nullptr, false, true},
        {"fullscreen", nullptr, nullptr, nullptr, true, true},
        {"the player's renderer", "2", "opengl", nullptr, false, false},
        {"the player's framebuffer", nullptr, nullptr, "1", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            wants_software_presentation(c.scaling, c.driver, c.acceleration, c.fullscreen, true),
            c.want)
            << c.what;
}

// The variables the choice reads, cleared for each test and put back as they were after
// it: without a display or Mesa's own choice, OpenGL counts as a GPU's.
class PresentationChoice : public ::testing::Test {
  protected:
    static constexpr const char* names[] = {"SDL12COMPAT_WINDOW_SCALING",   "SDL_RENDER_DRIVER",
                                            "SDL_FRAMEBUFFER_ACCELERATION", "DISPLAY",
                                            "LIBGL_ALWAYS_SOFTWARE",        "GALLIUM_DRIVER"};
    // Sizes both arrays below, so a variable added to the list is saved, cleared and restored
    // without further changes.
    static constexpr int num_names = static_cast<int>(std::size(names));
    void SetUp() override {
        for (int i = 0; i < num_names; ++i) {
            const char* v = std::getenv(names[i]);
            // Kept apart from the text so that a variable set to an empty string comes back empty,
            // not unset. The text is copied before unsetenv, after which the pointer from getenv
            // may no longer be valid.
            had[i] = v != nullptr;
            if (v) saved[i] = v;
            unsetenv(names[i]);
        }
    }
    void TearDown() override {
        // Has to come before the loop: run after it, this call could act on the restored values,
        // and what the game remembers having set would carry over into the next test.
        choose_presentation(true); // takes back what the game set
        for (int i = 0; i < num_names; ++i)
            if (had[i])
                setenv(names[i], saved[i].c_str(), 1);
            else
                unsetenv(names[i]);
    }
    // Gives unset a text of its own, as a std::string can't be made from null and an empty value
    // has to look different.
    static std::string value(const char* name) {
        const char* v = std::getenv(name);
        return v ? v : "(unset)";
    }
    bool had[num_names] = {};
    std::string saved[num_names];
};

TEST_F(PresentationChoice, SetsTheSoftwareWayBeforeVideoAndTakesItBackForALaterScaledWindow) {
    choose_presentation(false);
    EXPECT_EQ(value("SDL_RENDER_DRIVER"), "software");
    EXPECT_EQ(value("SDL_FRAMEBUFFER_ACCELERATION"), "0");
    // What the game set itself is not mistaken for the player's choice.
    setenv("SDL12COMPAT_WINDOW_SCALING", "2", 1);
    // By now both variables are set, by the first call. Were they taken for the player's, this
    // call would leave them alone; since it knows them as its own, it removes them for the window
    // scaled by 2.
    choose_presentation(false);
    EXPECT_EQ(value("SDL_RENDER_DRIVER"), "(unset)");
    EXPECT_EQ(value("SDL_FRAMEBUFFER_ACCELERATION"), "(unset)");
}

TEST_F(PresentationChoice, KeepsEachOfThePlayersOwnVariablesAsTheySetThem) {
    for (const char* name : {"SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"}) {
        const bool driver = std::string(name) == "SDL_RENDER_DRIVER";
        // The other variable must stay unset: when the player has chosen one of the pair, the game
        // adds nothing to it. The value "opengl" serves for both, as only being set counts.
        const char* other = driver ? "SDL_FRAMEBUFFER_ACCELERATION" : "SDL_RENDER_DRIVER";
        setenv(name, "opengl", 1);
        choose_presentation(false);
        EXPECT_EQ(value(name), "opengl") << name;
        EXPECT_EQ(value(other), "(unset)") << name;
        // Without this the next round would find two variables set and could not tell which one
        // held the game back.
        unsetenv(name);
    }
}

TEST_F(PresentationChoice, AScaledWindowIsPresentedInSoftwareWhereMesaDrawsInSoftware) {
    setenv("SDL12COMPAT_WINDOW_SCALING", "2", 1);
    for (const char* told : {"LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=llvmpipe"}) {
        // Splits the text at the equals sign: the first 21 characters give LIBGL_ALWAYS_SOFTWARE,
        // and the value starts one past the sign. Each round removes its variable at the end, so
        // the second hint has to work without the first.
        const std::string name(told, std::strchr(told, '=') - told);
        setenv(name.c_str(), std::strchr(told, '=') + 1, 1);
        choose_presentation(false);
        EXPECT_EQ(value("SDL_RENDER_DRIVER"), "software") << told;
        EXPECT_EQ(value("SDL_FRAMEBUFFER_ACCELERATION"), "0") << told;
        unsetenv(name.c_str());
    }
    // A value of "0" says that Mesa is not drawing in software, so being set is not enough here.
    // The scale of 2 is still in place and the loop left the game's two variables set, so this
    // call also has to take them back.
    setenv("LIBGL_ALWAYS_SOFTWARE", "0", 1);
    choose_presentation(true);
    EXPECT_EQ(value("SDL_RENDER_DRIVER"), "(unset)") << "a GPU's fullscreen keeps SDL's default";
}

} // namespace
} // namespace pyrrhex
