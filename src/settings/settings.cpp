// SPDX-License-Identifier: MIT
// The settings every screen reads, and their defaults.
#include "settings/settings.h"

#include <cstring>

namespace pyrrhex {

int use_sound = 1;
int use_fullscreen = 0;
int highscore = 500;
char highscorer[13] = "KORVIN DELMA";
int zen = 0;
int width[2] = {2, 2};
int effects_volume = 7;
int music_volume = 5;

void set_default_options() {
    highscore = 500;
    std::strcpy(highscorer, "KORVIN DELMA");
    zen = 0;
    width[0] = width[1] = 2;
    effects_volume = 7;
    music_volume = 5;
}

} // namespace pyrrhex
