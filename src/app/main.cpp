// SPDX-License-Identifier: MIT
// pyrrhex: the game's entry point.
#include "app/app.h"

// SDL's header renames main on the systems where SDL brings its own entry point (Windows),
// so it must be seen where main is defined.
#include <SDL.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // An explicit exit, the same as a return here on a desktop: in a browser tab, where
    // main has long handed its stack back to the page's event loop, only exit ends the run.
    std::exit(pyrrhex::pyrrhex_main(argc, argv));
}
