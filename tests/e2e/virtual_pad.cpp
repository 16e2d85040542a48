// SPDX-License-Identifier: MIT
// A gamepad for the end-to-end runs, preloaded into the game: before the game starts SDL it
// attaches SDL 2's virtual joystick (PYRRHEX_VIRTUAL_PAD=controller: a pad SDL 2 knows as a
// game controller; =joystick: one it has no mapping for), then moves the stick and presses
// the buttons as the lines of the file PYRRHEX_VIRTUAL_PAD_SCRIPT (a fifo) say:
//   axis N VALUE | button N 0|1 | hat VALUE
// The game's SDL 1.2 (sdl12-compat) defines many of SDL 2's function names too and comes
// first in the preloaded program's lookup order: SDL 2's own functions are taken from its
// library by name, the same instance that sdl12-compat loads.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

struct Sdl2 {
    int (*init_subsystem)(Uint32);
    const char* (*get_error)();
    int (*attach_virtual)(SDL_JoystickType, int, int, int);
    SDL_Joystick* (*open)(int);
    int (*set_axis)(SDL_Joystick*, int, Sint16);
    int (*set_button)(SDL_Joystick*, int, Uint8);
    int (*set_hat)(SDL_Joystick*, int, Uint8);
};
Sdl2 sdl2;
SDL_Joystick* pad = nullptr;

template <typename F> bool find(void* library, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(library, name));
    return f != nullptr;
}

bool find_sdl2() {
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    return library && find(library, "SDL_InitSubSystem", sdl2.init_subsystem) &&
           find(library, "SDL_GetError", sdl2.get_error) &&
           find(library, "SDL_JoystickAttachVirtual", sdl2.attach_virtual) &&
           find(library, "SDL_JoystickOpen", sdl2.open) &&
           find(library, "SDL_JoystickSetVirtualAxis", sdl2.set_axis) &&
           find(library, "SDL_JoystickSetVirtualButton", sdl2.set_button) &&
           find(library, "SDL_JoystickSetVirtualHat", sdl2.set_hat);
}

void apply(const char* line) {
    int n = 0;
    int value = 0;
    if (std::sscanf(line, "axis %d %d", &n, &value) == 2)
        sdl2.set_axis(pad, n, static_cast<Sint16>(value));
    else if (std::sscanf(line, "button %d %d", &n, &value) == 2)
        sdl2.set_button(pad, n, static_cast<Uint8>(value));
    else if (std::sscanf(line, "hat %d", &value) == 1)
        sdl2.set_hat(pad, 0, static_cast<Uint8>(value));
}

// The script is read with read(2), not through stdio: a thread waiting in fgets holds its
// stream's lock, and since glibc 2.41 (Debian 13) exit flushes every stream under its lock,
// so the game's orderly end would wait for a line that never comes.
void follow_script(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "virtual pad: cannot read %s\n", path);
        return;
    }
    std::string pending;
    char chunk[256];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0) {
        pending.append(chunk, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            apply(pending.substr(0, end).c_str());
            pending.erase(0, end + 1);
        }
    }
    close(fd);
}

__attribute__((constructor)) void attach_virtual_pad() {
    const char* kind = std::getenv("PYRRHEX_VIRTUAL_PAD");
    const char* script = std::getenv("PYRRHEX_VIRTUAL_PAD_SCRIPT");
    if (!kind || !script) return;
    if (!find_sdl2()) {
        std::fprintf(stderr, "virtual pad: no SDL 2\n");
        return;
    }
    // This reference keeps SDL 2's joysticks, and so the virtual one, alive while the game
    // starts and stops its own joystick subsystem.
    if (sdl2.init_subsystem(SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "virtual pad: %s\n", sdl2.get_error());
        return;
    }
    // A controller: SDL 2's fifteen buttons and six axes. A plain joystick: two axes, four
    // buttons and a hat.
    const bool controller = std::strcmp(kind, "controller") == 0;
    const int index = controller ? sdl2.attach_virtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0)
                                 : sdl2.attach_virtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
    pad = index < 0 ? nullptr : sdl2.open(index);
    if (!pad) {
        std::fprintf(stderr, "virtual pad: %s\n", sdl2.get_error());
        return;
    }
    std::thread(follow_script, script).detach();
}

} // namespace
