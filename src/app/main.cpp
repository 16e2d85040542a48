// SPDX-License-Identifier: MIT
// pyrrhex: the game's entry point.
#include "app/app.h"
#include "settings/settings.h"

// SDL's header renames main on the systems where SDL brings its own entry point (Windows),
// so it must be seen where main is defined.
#include <SDL.h>

int main(int argc, char** argv) {
    return pyrrhex::pyrrhex_main(argc, argv);
}
