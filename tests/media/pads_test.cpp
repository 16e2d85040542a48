// SPDX-License-Identifier: MIT
// Gamepads: what a joystick event presses and lets go in either layout, the stick's
// threshold and dead zone, the keys a screen's table makes of it, and start-up without a pad.
#include "harness.h"
#include "media/loop_seam.h"
#include "media/pads.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace pyrrhex {
namespace {

using test::joy_axis;
using test::joy_button;
using test::joy_hat;

// What one event changed, as "+input" for a press and "-input" for a release.
std::string changes_of(const SDL_Event& ev) {
    // Indexed by the input's number, so the order here has to follow that of the pad inputs. A new
    // input needs its name at the same place, or the expected strings below will name the wrong
    // one.
    static const char* const names[num_pad_inputs] = {
        "a",        "b",          "back",       "start",      "other",
        "trigger",  "dpad-up",    "dpad-down",  "dpad-left",  "dpad-right",
        "stick-up", "stick-down", "stick-left", "stick-right"};
    // Reading an event also updates what the pad is remembered to hold, so each event is read just
    // once; a second reading of the same press would report no change.
    const PadChanges read = read_pad_event(ev);
    std::string out;
    for (int i = 0; i < read.count; ++i) {
        if (!out.empty()) out += ' ';
        // Changes are joined in the order they are reported, so the tests also fix that order. An
        // event that changes nothing gives an empty string.
        out += read.changes[i].pressed ? '+' : '-';
        out += names[read.changes[i].input];
    }
    return out;
}

struct Step {
    SDL_Event event;
    const char* changes;
};

// The steps share one pad's state and each expectation depends on those before it, so they can't
// be reordered or dropped singly. A failed step doesn't stop the run, and may make later ones fail
// as well; the first failure is the one to look at.
void run_steps(const char* name, const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(changes_of(steps[i].event), steps[i].changes) << name << ", step " << i;
}

TEST(PadEvents, TheControllerLayoutNamesSdlTwosButtons) {
    test::use_pads(1, controller_layout);
    // Buttons 2 and 3 both count as "other", which is pressed by the first of them and not again
    // by the second. The trigger goes down at 16384, is still held at 9000 and is let go at 7999.
    run_steps("controller buttons",
              {{joy_button(0, 0, true), "+a"},
               {joy_button(0, 0, false), "-a"},
               {joy_button(0, 1, true), "+b"},
               {joy_button(0, 4, true), "+back"},
               {joy_button(0, 6, true), "+start"},
               {joy_button(0, 2, true), "+other"},
               {joy_button(0, 3, true), ""}, // another button held: "other" is already down
               {joy_button(0, 11, true), "+dpad-up"},
               {joy_button(0, 12, true), "+dpad-down"},
               {joy_button(0, 13, true), "+dpad-left"},
               {joy_button(0, 14, true), "+dpad-right"},
               {joy_button(0, 14, false), "-dpad-right"},
               {joy_hat(0, SDL_HAT_UP), ""}, // no hat in this layout
               {joy_axis(0, 5, 16384), "+trigger"},
               {joy_axis(0, 5, 9000), ""},
               {joy_axis(0, 5, 7999), "-trigger"},
               {joy_axis(0, 4, 32767), ""},    // the left trigger means nothing
               {joy_axis(0, 2, -32768), ""}}); // nor the right stick
}

TEST(PadEvents, AGenericJoystickHasItsHatButtonsZeroAndOneAndItsHighestAsStart) {
    // With ten buttons Start is the highest, number 9, and button 11 lies outside the layout, so
    // it reports nothing. Button 1 serves as both b and back, hence two changes from one event.
    test::use_pads(1, generic_layout(10));
    // A hat event carries the whole position and not a difference, so it is compared with the one
    // before: going from left-up to right-down lets go of two directions and then presses two
    // others, and the centre releases what is left.
    run_steps("generic",
              {{joy_button(0, 0, true), "+a"},
               {joy_button(0, 1, true), "+b +back"},
               {joy_button(0, 1, false), "-b -back"},
               {joy_button(0, 9, true), "+start"},
               {joy_button(0, 4, true), "+other"},
               {joy_button(0, 11, true), ""},
               {joy_hat(0, SDL_HAT_LEFTUP), "+dpad-up +dpad-left"},
               {joy_hat(0, SDL_HAT_RIGHTDOWN), "-dpad-up -dpad-left +dpad-down +dpad-right"},
               {joy_hat(0, SDL_HAT_CENTERED), "-dpad-down -dpad-right"},
               {joy_axis(0, 5, 32767), ""}}); // no trigger
    // Buttons 0 and 1 are already taken, so Start needs a third button: a count of 3 gives number
    // 2, and a count of 2 gives -1, for none.
    EXPECT_EQ(generic_layout(2).start, -1) << "two buttons leave none for Start";
    EXPECT_EQ(generic_layout(3).start, 2);
}

TEST(PadEvents, ATriggerMadeOfAButtonFiresAsTheAnalogueOneDoes) {
    // A browser's standard gamepad: its triggers are buttons 6 and 7, the right one fires.
    const PadLayout buttons_only = {0, 1, -1, 7, 0, 1, 8, 9, 12, 13, 14, 15};
    test::use_pads(1, buttons_only);
    run_steps("trigger button", {{joy_button(0, 7, true), "+trigger"},
                                 {joy_button(0, 7, false), "-trigger"},
                                 {joy_button(0, 6, true), "+other"}, // the left one does not
                                 {joy_axis(0, 5, 32767), ""}});      // nor any axis
    const PadKeys game = pad_keys({{pad_trigger, SDLK_SPACE}});
    // The steps above let go of button 7 again, so this is a fresh press; were it still held, no
    // key event would come out.
    const KeyEvents seen = as_key_events(joy_button(0, 7, true), game);
    ASSERT_EQ(seen.count, 1);
    EXPECT_EQ(seen.events[0].key.keysym.sym, SDLK_SPACE);
}

TEST(PadEvents, TheStickPressesPastHalfWayAndLetsGoOnlyInTheDeadZone) {
    test::use_pads(1, controller_layout);
    // Between 8000 and 16383 a direction keeps the state it had: 8000 holds a press, while 16383
    // does not start one. The gap keeps a stick that trembles near one threshold from pressing
    // again and again. A jump from one end to the other in one event, -32768 to 32767, reports the
    // release before the press. On axis 1 negative is up.
    run_steps("stick", {{joy_axis(0, 0, 16383), ""},
                        {joy_axis(0, 0, 16384), "+stick-right"},
                        {joy_axis(0, 0, 8000), ""},
                        {joy_axis(0, 0, 7999), "-stick-right"},
                        {joy_axis(0, 0, -32768), "+stick-left"},
                        {joy_axis(0, 0, 32767), "-stick-left +stick-right"},
                        {joy_axis(0, 1, -20000), "+stick-up"},
                        {joy_axis(0, 1, 20000), "-stick-up +stick-down"},
                        {joy_axis(0, 1, 0), "-stick-down"}});
    // The raw position is stored beside the pressed directions: 32767 is the last value sent for
    // axis 0, and the events of axis 1 after it leave it untouched.
    EXPECT_EQ(pads[0].stick_x, 32767);
    EXPECT_EQ(pads[0].stick_y, 0);
}

TEST(PadEvents, OnlyPadsFoundAtStartUpCount) {
    test::use_pads(1, controller_layout);
    EXPECT_EQ(changes_of(joy_button(1, 0, true)), "");
    EXPECT_EQ(changes_of(joy_axis(1, 0, 32767)), "");
    // The array has room beyond the pads in use, so the event could have been stored; it must be
    // turned away before it writes to a pad that was not found.
    EXPECT_EQ(pads[1].stick_x, 0);
    test::use_pads(0);
    EXPECT_EQ(changes_of(joy_button(0, 0, true)), "") << "no pad at all";
}

TEST(PadKeysOfAScreen, AnotherEventPassesAndAPadEventBecomesTheTablesKeys) {
    test::use_pads(2, controller_layout);
    // The two tables differ only in the key for the d-pad's left, so that key tells which table
    // was used.
    const PadKeys first = pad_keys({{pad_a, SDLK_SPACE}, {pad_dpad_left, SDLK_LEFT}});
    const PadKeys others = pad_keys({{pad_a, SDLK_SPACE}, {pad_dpad_left, SDLK_2}});

    const SDL_Event key = test::key_down(SDLK_x);
    KeyEvents seen = as_key_events(key, first, others);
    ASSERT_EQ(seen.count, 1);
    EXPECT_EQ(seen.events[0].key.keysym.sym, SDLK_x);

    // The pad number in the event picks the table: pad 1 takes the second one and gives SDLK_2,
    // while the same button on pad 0 gives SDLK_LEFT further down.
    seen = as_key_events(joy_button(1, 13, true), first, others);
    ASSERT_EQ(seen.count, 1);
    EXPECT_EQ(seen.events[0].type, SDL_KEYDOWN);
    EXPECT_EQ(seen.events[0].key.keysym.sym, SDLK_2) << "the second pad's table";
    // The release has to produce the key's release too, or a screen that tracks held keys would
    // see it stay down.
    seen = as_key_events(joy_button(1, 13, false), first, others);
    ASSERT_EQ(seen.count, 1);
    EXPECT_EQ(seen.events[0].type, SDL_KEYUP);

    seen = as_key_events(joy_button(0, 13, true), first, others);
    ASSERT_EQ(seen.count, 1);
    EXPECT_EQ(seen.events[0].key.keysym.sym, SDLK_LEFT);
    // Button 6 does change an input, but the table has no row for Start, so no event comes out. An
    // empty result is normal and callers have to accept a count of 0.
    EXPECT_EQ(as_key_events(joy_button(0, 6, true), first).count, 0) << "Start means nothing";
}

// The player's choice of layout: none, the layout, or plain joysticks.
class PadsAtStartUp : public ::testing::TestWithParam<const char*> {
  protected:
    void TearDown() override {
        test::stop_media();
        // The environment belongs to the whole process, so a choice left behind would reach every
        // test that runs later.
        unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    }
    test::FixtureTree tree;
    test::VirtualLoopSeam vp;
};

TEST_P(PadsAtStartUp, WithoutAPadNothingStaysOpenAndThePlayersLayoutChoiceStands) {
    // An empty parameter means that the variable is not set at all, rather than set to an empty
    // string. It has to be settled before start_media, which opens the pads and reads it.
    const std::string choice = GetParam();
    if (choice.empty())
        unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    else
        setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", choice.c_str(), 1);
    test::start_media(tree, 0);
    EXPECT_EQ(num_pads, 0);
    // With no pad found the joystick subsystem is shut down again, not just left without an open
    // pad.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    // Without a choice the layout was tried, and then every joystick without it.
    EXPECT_STREQ(std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"),
                 choice.empty() ? "0" : choice.c_str());
}

INSTANTIATE_TEST_SUITE_P(Choices, PadsAtStartUp, ::testing::Values("", "1", "0"));

// SDL 1.2 as a test stands in for it: the version it reports, and one pad with twelve
// buttons that every call finds.
SDL_version stand_in_version{1, 2, 15};
std::vector<std::string> stand_in_calls;
int pad_stand_in; // its address is the pad's handle
const SDL_version* stand_in_linked() {
    return &stand_in_version;
}
// Logs the layout variable as it is at the moment of the call, because that is when SDL would see
// it; checking it only afterwards could not show that it was set in time. Returning 0 reports
// success.
int stand_in_init(Uint32) {
    const char* layout = std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    stand_in_calls.push_back(std::string("init ") + (layout ? layout : "(unset)"));
    return 0;
}
void stand_in_quit(Uint32) {
    stand_in_calls.push_back("quit");
}
int stand_in_count() {
    return 1;
}
SDL_Joystick* stand_in_open(int) {
    return reinterpret_cast<SDL_Joystick*>(&pad_stand_in);
}
const char* stand_in_name(int) {
    return "a pad";
}
int stand_in_buttons(SDL_Joystick*) {
    return 12;
}
int stand_in_axes(SDL_Joystick*) {
    return 6;
}
int stand_in_event_state(int) {
    return 1;
}

class PadsOnEitherSdl : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = joystick_sdl;
        // Filled by position, so the functions must stay in the order of JoystickSdl's members.
        // The whole table is replaced, which keeps the machine's real joysticks out of these
        // tests.
        joystick_sdl = {stand_in_linked,  stand_in_init, stand_in_quit,
                        stand_in_count,   stand_in_open, stand_in_name,
                        stand_in_buttons, stand_in_axes, stand_in_event_state};
        unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
        stand_in_calls.clear();
    }
    void TearDown() override {
        joystick_sdl = saved;
        // Opening the pads may put another function in the seam, so SDL's is put back along with
        // the table. The pad count goes to 0 because the handle behind it is no real joystick.
        loop_seam.pollevent = SDL_PollEvent;
        num_pads = 0;
        unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    }
    JoystickSdl saved{};
};

TEST_F(PadsOnEitherSdl, ClassicSdlReadsThePadsOwnNumberingInTheGenericLayout) {
    // Patch 15 is below 50, so it counts as classic. The version is shared by the tests of this
    // fixture, and each sets its own before open_pads reads it.
    stand_in_version = {1, 2, 15};
    open_pads();
    EXPECT_EQ(stand_in_calls, std::vector<std::string>{"init (unset)"})
        << "none of sdl12-compat's variables is set";
    EXPECT_EQ(std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"), nullptr);
    ASSERT_EQ(num_pads, 1);
    EXPECT_EQ(loop_seam.pollevent, SDL_PollEvent) << "SDL 1.2 sends the pad's events itself";
    // A common pad in the kernel's numbering: A 0, B 1, Back 6, Start 7, the d-pad a hat.
    run_steps("classic", {{joy_button(0, 0, true), "+a"},
                          {joy_button(0, 1, true), "+b +back"},
                          {joy_button(0, 6, true), "+other"},
                          {joy_button(0, 11, true), "+start"},
                          {joy_button(0, 13, true), ""},
                          {joy_hat(0, SDL_HAT_UP), "+dpad-up"},
                          {joy_hat(0, SDL_HAT_CENTERED), "-dpad-up"},
                          {joy_axis(0, 0, -32768), "+stick-left"},
                          {joy_axis(0, 1, 32767), "+stick-down"},
                          {joy_axis(0, 5, 32767), ""}});
}

TEST_F(PadsOnEitherSdl, SdlTwelveCompatIsAskedForTheGameControllerLayout) {
    stand_in_version = {1, 2, 60};
    open_pads();
    // One start is enough here: a pad turns up with the layout asked for, so there is no quit and
    // no second try with the variable at 0.
    EXPECT_EQ(stand_in_calls, std::vector<std::string>{"init 1"});
    ASSERT_EQ(num_pads, 1);
    // The same numbers mean other things than on classic SDL: 6 is Start and not "other", 11 is
    // the d-pad's up and not Start, and the hat is ignored.
    run_steps("sdl12-compat", {{joy_button(0, 6, true), "+start"},
                               {joy_button(0, 4, true), "+back"},
                               {joy_button(0, 11, true), "+dpad-up"},
                               {joy_hat(0, SDL_HAT_DOWN), ""}});
}

} // namespace
} // namespace pyrrhex
