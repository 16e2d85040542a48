// SPDX-License-Identifier: MIT
// Gamepads: finding and opening them at start-up, and turning their joystick events into
// the pad inputs they press and let go, and those into the keys a screen already knows.
#include "media/pads.h"
#include "media/assets.h"
#include "media/display.h"
#include "media/loop_seam.h"
#include "platform/platform.h"
#include "system/system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace pyrrhex {

std::array<Pad, max_pads> pads{};
int num_pads = 0;
JoystickSdl joystick_sdl = {SDL_Linked_Version,     SDL_InitSubSystem,   SDL_QuitSubSystem,
                            SDL_NumJoysticks,       SDL_JoystickOpen,    SDL_JoystickName,
                            SDL_JoystickNumButtons, SDL_JoystickNumAxes, SDL_JoystickEventState};

PadLayout generic_layout(int num_buttons) {
    // With fewer than three buttons there is none left over for Start.
    return PadLayout{0,  1,  -1, -1, 0, 1, 1, num_buttons >= 3 ? num_buttons - 1 : -1,
                     -1, -1, -1, -1};
}

namespace {

constexpr const char* layout_variable = "SDL12COMPAT_USE_GAME_CONTROLLERS";
// Whether the variable was set by open_pads rather than by the player.
bool layout_chosen_here = false;
// A pad that could not be opened: nothing it might send means anything.
constexpr PadLayout no_layout = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// sdl12-compat reads the variable as SDL 2 reads a boolean hint.
bool layout_asked_for() {
    const char* value = std::getenv(layout_variable);
    return value && std::strcmp(value, "0") != 0 && strcasecmp(value, "false") != 0;
}

int pad_number(const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_JOYAXISMOTION:
        return ev.jaxis.which;
    case SDL_JOYHATMOTION:
        return ev.jhat.which;
    default:
        return ev.jbutton.which;
    }
}

struct ChangeList {
    Pad& pad;
    int number;
    PadChanges out{};
    void set(int input, bool on) {
        if (pad.held[input] == on || out.count == static_cast<int>(out.changes.size())) return;
        pad.held[input] = on;
        out.changes[out.count++] = PadChange{number, input, on};
    }
};

void read_button(ChangeList& list, int button, bool down) {
    const PadLayout& l = list.pad.layout;
    const std::pair<int, int> meanings[] = {
        {l.a, pad_a},
        {l.b, pad_b},
        {l.back, pad_back},
        {l.start, pad_start},
        {l.trigger_button, pad_trigger},
        {l.dpad_up, pad_dpad_up},
        {l.dpad_down, pad_dpad_down},
        {l.dpad_left, pad_dpad_left},
        {l.dpad_right, pad_dpad_right},
    };
    bool known = false;
    for (const auto& [number, input] : meanings) {
        if (number != button) continue;
        list.set(input, down);
        known = true;
    }
    if (!known) list.set(pad_other_button, down);
}

// A hat's four directions: every direction let go before any is pressed.
void read_hat(ChangeList& list, Uint8 value) {
    const std::pair<Uint8, int> directions[] = {{SDL_HAT_UP, pad_dpad_up},
                                                {SDL_HAT_DOWN, pad_dpad_down},
                                                {SDL_HAT_LEFT, pad_dpad_left},
                                                {SDL_HAT_RIGHT, pad_dpad_right}};
    for (bool pressing : {false, true})
        for (const auto& [bit, input] : directions)
            if (((value & bit) != 0) == pressing) list.set(input, pressing);
}

// A direction of the stick counts as pressed past half way, and as let go only once the
// stick is back in the dead zone, so a stick held near the threshold does not flicker.
bool stick_pressed(bool held, int towards) {
    return held ? towards >= stick_dead_zone : towards >= stick_press;
}

void read_stick_axis(ChangeList& list, int value, int negative, int positive) {
    Pad& pad = list.pad;
    list.set(negative, stick_pressed(pad.held[negative], -value));
    list.set(positive, stick_pressed(pad.held[positive], value));
}

void read_axis(ChangeList& list, int axis, int value) {
    const PadLayout& l = list.pad.layout;
    if (axis == l.stick_x_axis) {
        list.pad.stick_x = value;
        read_stick_axis(list, value, pad_stick_left, pad_stick_right);
    } else if (axis == l.stick_y_axis) {
        list.pad.stick_y = value;
        read_stick_axis(list, value, pad_stick_up, pad_stick_down);
    } else if (axis == l.trigger_axis) {
        list.set(pad_trigger, stick_pressed(list.pad.held[pad_trigger], value));
    }
}

// sdl12-compat 1.2.60 hands out no joystick events for a pad in the game-controller layout,
// only its state: the real poll turns every change of that state into the joystick event
// SDL would have sent, once the queue has nothing else.
constexpr int watched_axes = 8;
constexpr int watched_buttons = 32;
struct SeenState {
    int axes, buttons;
    std::array<Sint16, watched_axes> axis;
    std::array<Uint8, watched_buttons> button;
};
std::array<SeenState, max_pads> seen{};

bool state_change(int p, SDL_Event* ev) {
    SDL_Joystick* joystick = pads[p].joystick;
    SeenState& s = seen[p];
    for (int a = 0; a < s.axes; ++a) {
        const Sint16 value = SDL_JoystickGetAxis(joystick, a);
        if (value == s.axis[a]) continue;
        s.axis[a] = value;
        ev->type = SDL_JOYAXISMOTION;
        ev->jaxis.which = static_cast<Uint8>(p);
        ev->jaxis.axis = static_cast<Uint8>(a);
        ev->jaxis.value = value;
        return true;
    }
    for (int b = 0; b < s.buttons; ++b) {
        const Uint8 value = SDL_JoystickGetButton(joystick, b);
        if (value == s.button[b]) continue;
        s.button[b] = value;
        ev->type = value ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        ev->jbutton.which = static_cast<Uint8>(p);
        ev->jbutton.button = static_cast<Uint8>(b);
        ev->jbutton.state = value ? SDL_PRESSED : SDL_RELEASED;
        return true;
    }
    return false;
}

int poll_events_and_pad_state(SDL_Event* ev) {
    if (SDL_PollEvent(ev)) return 1;
    SDL_JoystickUpdate();
    for (int p = 0; p < num_pads; ++p)
        if (pads[p].joystick && state_change(p, ev)) return 1;
    return 0;
}

// Where pads come later, the game's poll looks for them first. emscripten's SDL looks at the
// pads for its joystick events only when SDL_Init itself started joysticks;
// SDL_JoystickUpdate makes it look.
int (*game_poll)(SDL_Event*) = nullptr;
int poll_and_open_new_pads(SDL_Event* ev) {
    if (num_pads < max_pads && new_pad_shown()) look_again_for_pads();
    if (num_pads > 0) SDL_JoystickUpdate();
    return game_poll(ev);
}

void watch_state(int p, SDL_Joystick* joystick) {
    SeenState& s = seen[p];
    s = SeenState{};
    s.axes = std::min(joystick_sdl.num_axes(joystick), watched_axes);
    s.buttons = std::min(joystick_sdl.num_buttons(joystick), watched_buttons);
}

} // namespace

SDL_Event key_event(SDLKey key, bool pressed) {
    SDL_Event ev{};
    ev.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = key;
    return ev;
}

void set_up_pad(int p, SDL_Joystick* joystick, const PadLayout& layout) {
    pads[p] = Pad{joystick, layout, 0, 0, {}};
}

void open_pads() {
    num_pads = 0;
    const JoystickSdl& sdl = joystick_sdl;
    // SDL 1.2 itself knows no game-controller layout: every pad reports its own numbering,
    // and the variable that asks sdl12-compat for the layout is not set.
    const bool classic = is_classic_sdl(*sdl.linked_version());
    // The game-controller layout names A, B, Start and the stick alike on every pad it
    // knows; a player's own choice of it stands.
    const bool layout_ours = !classic && std::getenv(layout_variable) == nullptr;
    if (layout_ours) set_environment(layout_variable, "1");
    layout_chosen_here = layout_chosen_here || layout_ours;
    if (sdl.init(SDL_INIT_JOYSTICK) < 0) return;
    bool layout = !classic && layout_asked_for();
    // The layout hides every device SDL 2 has no mapping for: then try them without it.
    if (sdl.count() == 0 && layout && layout_ours) {
        sdl.quit(SDL_INIT_JOYSTICK);
        set_environment(layout_variable, "0");
        layout = false;
        if (sdl.init(SDL_INIT_JOYSTICK) < 0) return;
    }
    const int found = std::min(sdl.count(), max_pads);
    int opened = 0;
    for (int i = 0; i < found; ++i) {
        SDL_Joystick* joystick = sdl.open(i);
        if (!joystick) {
            const char* name = sdl.name(i);
            char what[160];
            std::snprintf(what, sizeof what, "I could not open the gamepad %s.", name ? name : "");
            warning(what);
            set_up_pad(i, nullptr, no_layout);
            continue;
        }
        set_up_pad(i, joystick,
                   layout ? known_pad_layout() : generic_layout(sdl.num_buttons(joystick)));
        watch_state(i, joystick);
        ++opened;
    }
    num_pads = found;
    if (opened == 0) {
        // Nothing to read: the joystick subsystem goes, and the game is as without it.
        num_pads = 0;
        sdl.quit(SDL_INIT_JOYSTICK);
        return;
    }
    sdl.event_state(SDL_ENABLE);
    // Only the game's own poll is wrapped, never one a test put in its place.
    if (layout && loop_seam.pollevent == SDL_PollEvent)
        loop_seam.pollevent = poll_events_and_pad_state;
}

void look_again_for_pads() {
    // As at start-up: the layout's variable as the player left it.
    if (layout_chosen_here) set_environment(layout_variable, nullptr);
    open_pads();
}

void watch_for_new_pads() {
    if (!listen_for_new_pads()) return;
    // Only the game's own poll is wrapped, never one a measure put in its place.
    if (loop_seam.pollevent != SDL_PollEvent) return;
    game_poll = loop_seam.pollevent;
    loop_seam.pollevent = poll_and_open_new_pads;
}

bool is_pad_event(const SDL_Event& ev) {
    return ev.type == SDL_JOYAXISMOTION || ev.type == SDL_JOYHATMOTION ||
           ev.type == SDL_JOYBUTTONDOWN || ev.type == SDL_JOYBUTTONUP;
}

PadChanges read_pad_event(const SDL_Event& ev) {
    const int p = is_pad_event(ev) ? pad_number(ev) : num_pads;
    if (p >= num_pads) return PadChanges{};
    ChangeList list{pads[p], p};
    switch (ev.type) {
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        read_button(list, ev.jbutton.button, ev.type == SDL_JOYBUTTONDOWN);
        break;
    case SDL_JOYHATMOTION:
        // The first hat is the d-pad, unless the d-pad is made of buttons.
        if (ev.jhat.hat == 0 && list.pad.layout.dpad_up == -1) read_hat(list, ev.jhat.value);
        break;
    default:
        read_axis(list, ev.jaxis.axis, ev.jaxis.value);
        break;
    }
    return list.out;
}

KeyEvents as_key_events(const SDL_Event& ev, const PadKeys& first_pad, const PadKeys& other_pads) {
    KeyEvents out{};
    if (!is_pad_event(ev)) {
        out.count = 1;
        out.events[0] = ev;
        return out;
    }
    const PadChanges read = read_pad_event(ev);
    for (int i = 0; i < read.count; ++i) {
        const PadChange& c = read.changes[i];
        const SDLKey key = (c.pad == 0 ? first_pad : other_pads)[c.input];
        if (key != SDLK_UNKNOWN) out.events[out.count++] = key_event(key, c.pressed);
    }
    return out;
}

KeyEvents as_key_events(const SDL_Event& ev, const PadKeys& keys) {
    return as_key_events(ev, keys, keys);
}

PadKeys pad_keys(std::initializer_list<std::pair<PadInput, SDLKey>> keys) {
    PadKeys table{};
    table.fill(SDLK_UNKNOWN);
    for (const auto& [input, key] : keys)
        table[input] = key;
    return table;
}

} // namespace pyrrhex
