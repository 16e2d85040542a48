// SPDX-License-Identifier: MIT
// The test harness of the game: a virtual clock and a script of timed events behind the
// loop seam, a record of what reaches the display, fixture data trees, screen pixels,
// and runs of the real binary.
#pragma once

#include "common/picture.h"
#include "common/png_io.h"
#include "platform/platform.h"

#include <SDL.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pyrrhex::test {

// --- Events and the virtual clock -------------------------------------------------------
SDL_Event key_down(SDLKey sym);
SDL_Event key_up(SDLKey sym);
SDL_Event click(int x, int y, int button = SDL_BUTTON_LEFT);
SDL_Event motion(int x, int y);
SDL_Event quit_event();
// A pad's events, as SDL 1.2 reports them for joystick number pad.
SDL_Event joy_axis(int pad, int axis, int value);
SDL_Event joy_hat(int pad, Uint8 value);
SDL_Event joy_button(int pad, int button, bool down);
// Pads 0 .. count-1 set up with the layout, resting and unopened, as if found at start-up.
void use_pads(int count, const PadLayout& layout = controller_layout);

// While alive, the loop seam runs on a virtual clock: my_delay advances it at once,
// my_getticks reads it, and each scripted event reaches my_pollevent once its time has
// come. Every rectangle pushed to the display is recorded.
struct VirtualLoopSeam {
    VirtualLoopSeam();
    ~VirtualLoopSeam();
    VirtualLoopSeam(const VirtualLoopSeam&) = delete;
    VirtualLoopSeam& operator=(const VirtualLoopSeam&) = delete;

    // Schedules an event for virtual time ms (events at the same time keep their order).
    void at(Uint32 ms, const SDL_Event& event);
    // Milliseconds every my_pollevent call adds, as if the frame's work took that long.
    Uint32 work_per_poll = 0;

    // Called after every my_delay, once the clock has moved on (a test can stand in for
    // the world there, for instance end a sound the code waits for). May be empty.
    std::function<void(Uint32 ms)> on_delay;

    Uint32 now = 0;
    std::vector<SDL_Rect> pushed;
    std::vector<Uint32> pushed_at; // the virtual time of each entry of pushed
    std::vector<Uint32> delays;
    std::vector<std::pair<Uint32, SDL_Event>> script; // pending, in time order
};

// --- Fixture data trees -----------------------------------------------------------------
// The colour a fixture tree gives image n: distinct for every n even after the 16-bit
// display conversion, never white.
assetgen::Rgb fixture_colour(int n);
// Whether a colour read back from the screen is want, up to what RGB565 keeps of it.
bool shows_colour(assetgen::Rgb seen, assetgen::Rgb want);
// Whether two rectangles are the same in all four fields.
bool same_rect(const SDL_Rect& a, const SDL_Rect& b);
// Which fixture image's colour the screen shows at (x, y), or -1 for any other colour.
int image_at(int x, int y);
// The screen's pixel at (x, y) as 8-bit RGB.
assetgen::Rgb screen_rgb(int x, int y);

struct FixtureTree {
    // A fresh directory with every asset of the game: image n a plain rectangle of
    // fixture_colour(n) at the size given in sizes (default sizes otherwise), the icon,
    // short sine-tone sounds and tiny music modules.
    explicit FixtureTree(std::map<int, std::pair<int, int>> sizes = {});
    ~FixtureTree();
    FixtureTree(const FixtureTree&) = delete;
    FixtureTree& operator=(const FixtureTree&) = delete;

    std::string root; // ends in '/'
    std::string path(const std::string& relative) const { return root + relative; }
    void remove(const std::string& relative) const;
    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;
};

// Points PYRRHEX_DATA at the tree and HOME at a fresh directory (kept by the returned
// object), sets the dummy SDL drivers, and runs setup with the given sound setting.
void start_media(const FixtureTree& tree, int sound);
void stop_media(); // pyrrhex_shutdown

// A fresh temporary directory, removed with its content when the object dies.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path; // no trailing slash
};

std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

// --- The real binary --------------------------------------------------------------------
struct RunResult {
    int status = -1; // exit status, or 128 + the signal that killed it
    std::string out;
    std::string err;
};
// Runs the game binary with argv[0] = invoked_as, the given arguments, and the process
// environment plus env (name -> value; an empty value unsets the name). When
// terminate_when_stderr_has is not empty, SIGTERM is sent once stderr contains it.
RunResult run_game(const std::string& invoked_as, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& env,
                   const std::string& terminate_when_stderr_has = "", int timeout_ms = 20000);
std::string game_binary();

} // namespace pyrrhex::test
