// SPDX-License-Identifier: MIT
// pyrrhex: the game's entry point.
#include "app/app.h"
#include "settings/settings.h"

int main(int argc, char** argv) {
    return pyrrhex::pyrrhex_main(argc, argv);
}
