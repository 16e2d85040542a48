// SPDX-License-Identifier: MIT
// A gamepad for the end-to-end runs, preloaded into the game: before the game starts SDL, it
// attaches SDL 2's virtual joystick (PYRRHEX_VIRTUAL_PAD=controller: one SDL 2 knows as a
// game controller; =joystick: one it has no mapping for) and then moves the stick and
// presses the buttons as lines read from the file PYRRHEX_VIRTUAL_PAD_SCRIPT (a fifo) say:
//   axis N VALUE | button N 0|1 | hat VALUE
// The game's SDL 1.2 (sdl12-compat) defines many of SDL 2's function names too, and comes
// first in the preloaded program's lookup order: SDL 2's own functions are taken from its
// library by name, which is the instance sdl12-compat loads as well.
#include <SDL.h>

#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static SDL_Joystick* pad;

static int (*init_subsystem)(Uint32);
static const char* (*get_error)(void);
static int (*attach_virtual)(SDL_JoystickType, int, int, int);
static SDL_Joystick* (*open_joystick)(int);
static int (*set_axis)(SDL_Joystick*, int, Sint16);
static int (*set_button)(SDL_Joystick*, int, Uint8);
static int (*set_hat)(SDL_Joystick*, int, Uint8);

static int find_sdl2(void) {
    void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!sdl2) return 0;
    *(void**)&init_subsystem = dlsym(sdl2, "SDL_InitSubSystem");
    *(void**)&get_error = dlsym(sdl2, "SDL_GetError");
    *(void**)&attach_virtual = dlsym(sdl2, "SDL_JoystickAttachVirtual");
    *(void**)&open_joystick = dlsym(sdl2, "SDL_JoystickOpen");
    *(void**)&set_axis = dlsym(sdl2, "SDL_JoystickSetVirtualAxis");
    *(void**)&set_button = dlsym(sdl2, "SDL_JoystickSetVirtualButton");
    *(void**)&set_hat = dlsym(sdl2, "SDL_JoystickSetVirtualHat");
    return init_subsystem && get_error && attach_virtual && open_joystick && set_axis &&
           set_button && set_hat;
}

static void* follow_script(void* path) {
    FILE* script = fopen((const char*)path, "r");
    if (!script) {
        fprintf(stderr, "virtual pad: cannot read %s\n", (const char*)path);
        return NULL;
    }
    char line[128];
    while (fgets(line, sizeof line, script)) {
        int n = 0;
        int value = 0;
        if (sscanf(line, "axis %d %d", &n, &value) == 2)
            set_axis(pad, n, (Sint16)value);
        else if (sscanf(line, "button %d %d", &n, &value) == 2)
            set_button(pad, n, (Uint8)value);
        else if (sscanf(line, "hat %d", &value) == 1)
            set_hat(pad, 0, (Uint8)value);
    }
    fclose(script);
    return NULL;
}

__attribute__((constructor)) static void attach_virtual_pad(void) {
    const char* kind = getenv("PYRRHEX_VIRTUAL_PAD");
    const char* script = getenv("PYRRHEX_VIRTUAL_PAD_SCRIPT");
    if (!kind || !script) return;
    if (!find_sdl2()) {
        fprintf(stderr, "virtual pad: no SDL 2: %s\n", dlerror());
        return;
    }
    // This reference keeps SDL 2's joysticks, and so the virtual one, alive while the game
    // starts and stops its own joystick subsystem.
    if (init_subsystem(SDL_INIT_JOYSTICK) < 0) {
        fprintf(stderr, "virtual pad: %s\n", get_error());
        return;
    }
    const int controller = strcmp(kind, "controller") == 0;
    // A controller: SDL 2's fifteen buttons and six axes. A plain joystick: two axes, a
    // hat and four buttons.
    const int index = controller ? attach_virtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6,
                                                             15, 0)
                                 : attach_virtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
    pad = index < 0 ? NULL : open_joystick(index);
    if (!pad) {
        fprintf(stderr, "virtual pad: %s\n", get_error());
        return;
    }
    pthread_t thread;
    pthread_create(&thread, NULL, follow_script, (void*)script);
    pthread_detach(thread);
}
