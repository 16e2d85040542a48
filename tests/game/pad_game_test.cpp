// SPDX-License-Identifier: MIT
// A game with pads, frame by frame on the virtual clock: the stick's speed curve and bound,
// the column it moves, the d-pad as the arrow keys, the buttons in play and in the pause,
// and vs. mode's second pad steering the bomber.
#include "game_fixture.h"
#include "media/pads.h"
#include "platform/platform.h"

#include <cstdlib>

namespace pyrrhex {
namespace {

using test::joy_axis;
using test::joy_button;
using test::joy_hat;
using test::key_down;

class PadGame : public test::GameFixture {
  protected:
    // An event for the next frame's input step.
    void next(const SDL_Event& ev) { vp.at(vp.now, ev); }
};

// The expected speeds fit 24 * ((|v| - 8000) / 24767) squared, rounded to the nearest whole pixel
// and given the sign of v. At 16384 that is 2.75, so 3; at 11500 it is 0.48, so a stick already
// past the dead zone still yields 0.
TEST(StickSpeed, NothingInTheDeadZoneThenQuadraticUpToTheArrowKeysSpeed) {
    struct Case {
        int stick;
        int speed;
    };
    const Case cases[] = {{0, 0},      {7999, 0},   {8000, 0},     {-8000, 0},   {11500, 0},
                          {12000, 1},  {16384, 3},  {20000, 6},    {25000, 11},  {-25000, -11},
                          {29000, 17}, {32767, 24}, {-32767, -24}, {-32768, -24}};
    for (const Case& c : cases)
        EXPECT_EQ(stick_speed(c.stick), c.speed) << "stick at " << c.stick;
    // Over the whole range: never faster than an arrow key, never slower further out, and
    // the same speed either way.
    int last = 0;
    // The walk checks v and -v together, which leaves out -32768, as it has no positive twin in
    // the stick's range. The table above covers that value.
    for (int v = 0; v <= 32767; ++v) {
        const int s = stick_speed(v);
        ASSERT_LE(s, bucket_step) << v;
        ASSERT_GE(s, last) << v;
        ASSERT_EQ(stick_speed(-v), -s) << v;
        last = s;
    }
}

TEST_F(PadGame, TheStickMovesTheColumnWithinTheFieldUnlessAnArrowKeyDoes) {
    struct Case {
        const char* name;
        int from;
        int stick;
        SDLKey held; // SDLK_UNKNOWN for none
        int to;
    };
    // One frame at full stick is 24 pixels. From 540 that would reach 564, so the column stops at
    // 544; from 40 going left it stops at 32. With the right arrow held the column lands on 224,
    // not 200, so the stick is ignored rather than added to the key.
    const Case cases[] = {
        {"resting", 200, 0, SDLK_UNKNOWN, 200},
        {"in the dead zone", 200, -7999, SDLK_UNKNOWN, 200},
        {"a little right", 200, 16384, SDLK_UNKNOWN, 203},
        {"full right", 200, 32767, SDLK_UNKNOWN, 224},
        {"full left", 200, -32768, SDLK_UNKNOWN, 176},
        {"against the right wall", 540, 32767, SDLK_UNKNOWN, 544},
        {"against the left wall", 40, -32768, SDLK_UNKNOWN, 32},
        {"the right arrow wins", 200, -32768, SDLK_RIGHT, 224},
    };
    test::use_pads(1);
    for (const Case& c : cases) {
        x[0] = c.from;
        next(joy_axis(0, 0, c.stick));
        if (c.held != SDLK_UNKNOWN) next(key_down(c.held));
        play_frame();
        EXPECT_EQ(x[0], c.to) << c.name;
        // This release is queued, not played: a later frame's input step has to read it. The case
        // that holds a key stands last, so no other case starts with the arrow down.
        if (c.held != SDLK_UNKNOWN) next(test::key_up(c.held));
    }
}

TEST_F(PadGame, TheDpadIsTheArrowKeysInBothLayouts) {
    struct Case {
        const char* name;
        PadLayout layout;
        SDL_Event press_left, let_go, press_right;
    };
    const Case cases[] = {
        {"hat", generic_layout(4), joy_hat(0, SDL_HAT_LEFT), joy_hat(0, SDL_HAT_CENTERED),
         joy_hat(0, SDL_HAT_RIGHT)},
        {"buttons", controller_layout, joy_button(0, 13, true), joy_button(0, 13, false),
         joy_button(0, 14, true)},
    };
    for (const Case& c : cases) {
        test::use_pads(1, c.layout);
        x[0] = 200;
        // Each case ends with right still pressed. Cleared here, the next case's left press acts
        // alone and two frames give 200 - 2 * 24 = 152.
        left_down = right_down = 0;
        next(c.press_left);
        play_frame();
        play_frame();
        EXPECT_EQ(x[0], 152) << c.name << ": held for two frames";
        next(c.let_go);
        play_frame();
        EXPECT_EQ(x[0], 152) << c.name << ": let go";
        next(c.press_right);
        play_frame();
        EXPECT_EQ(x[0], 176) << c.name;
    }
}

TEST_F(PadGame, AOrTheTriggerFiresStartPausesAndResumesBackLeaves) {
    test::use_pads(1);
    next(joy_button(0, 0, true));
    play_frame();
    EXPECT_EQ(bomber_go, 1) << "A starts a wave";

    // The wave just started leaves bomber_go at 1, which would satisfy the trigger's check without
    // the trigger.
    test::reset_game_state();
    next(joy_axis(0, 5, 32767));
    play_frame();
    EXPECT_EQ(bomber_go, 1) << "the right trigger starts a wave";

    // Start pauses; in the pause Start resumes and the game goes on.
    test::reset_game_state();
    next(joy_button(0, 6, true));
    // The pause reads input in steps of 50 ms and waits once more after the step that ends it. A
    // press at 160 therefore cannot let the clock stop before 210, which is why at least 200 is
    // expected below.
    vp.at(vp.now + 120, joy_button(0, 6, false));
    vp.at(vp.now + 160, joy_button(0, 6, true));
    const Uint32 before = vp.now;
    EXPECT_TRUE(play_frame());
    EXPECT_GE(vp.now - before, 200u) << "the pause ran until the second press";

    // In the pause Back leaves the game; in play Back leaves it too.
    test::reset_game_state();
    test::use_pads(1); // Start let go
    next(joy_button(0, 6, true));
    vp.at(vp.now + 100, joy_button(0, 4, true));
    EXPECT_FALSE(play_frame());
    test::reset_game_state();
    test::use_pads(1); // Back let go
    next(joy_button(0, 4, true));
    EXPECT_FALSE(play_frame());
}

TEST_F(PadGame, AGenericJoysticksBLeavesAndItsHighestButtonPauses) {
    // Buttons count from 0, so the highest of eight is 7. It is let go before B arrives, which
    // leaves B as the press that ends the pause.
    test::use_pads(1, generic_layout(8));
    next(joy_button(0, 7, true));
    vp.at(vp.now + 100, joy_button(0, 7, false));
    vp.at(vp.now + 120, joy_button(0, 1, true));
    EXPECT_FALSE(play_frame()) << "paused by the highest button, left by B";
}

TEST_F(PadGame, InVsModeTheSecondPadSteersTheBomberAndTheFirstTheColumn) {
    struct Case {
        const char* name;
        int pads;
        SDL_Event event;
        int bomber_to;
        int column_to;
    };
    // The bomber's stick has steps where the column's has a curve: 10000 moves it 16 pixels, while
    // -16384 and 32767 both move it 32. These are the slow and fast speeds of the vs. keys, and
    // the d-pad takes the slow one.
    const Case cases[] = {
        {"second stick full right", 2, joy_axis(1, 0, 32767), 332, 200},
        {"second stick a little right", 2, joy_axis(1, 0, 10000), 316, 200},
        {"second stick in the dead zone", 2, joy_axis(1, 0, -7999), 300, 200},
        {"second stick far left", 2, joy_axis(1, 0, -16384), 268, 200},
        {"second d-pad left is the slow key 2", 2, joy_button(1, 13, true), 284, 200},
        {"first stick", 2, joy_axis(0, 0, 32767), 300, 224},
        {"one pad: player one's", 1, joy_axis(0, 0, -32768), 300, 176},
    };
    for (const Case& c : cases) {
        set_up_game(mode_vs);
        test::use_pads(c.pads);
        bomber_x = old_bomber_x = 300;
        x[0] = 200;
        next(c.event);
        play_frame();
        EXPECT_EQ(bomber_x, c.bomber_to) << c.name;
        EXPECT_EQ(x[0], c.column_to) << c.name;
    }
}

TEST_F(PadGame, OutsideVsModeEitherPadsStickMovesTheColumn) {
    test::use_pads(2);
    x[0] = 200;
    next(joy_axis(1, 0, 32767));
    play_frame();
    EXPECT_EQ(x[0], 224);
    // The bomber keeps the x it had before the frame, so the second pad's stick fed the column
    // alone: 200 + 24 = 224.
    EXPECT_EQ(bomber_x, 576) << "the bomber is not steered";
}

} // namespace
} // namespace pyrrhex
