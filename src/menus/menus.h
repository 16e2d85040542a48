// SPDX-License-Identifier: MIT
// The menus: the title menu and the options screen.
#pragma once

#include <array>

namespace pyrrhex {

// Title menu entries, as title() returns them.
enum TitleEntry {
    title_one_player,
    title_two_players,
    title_vs,
    title_options,
    title_highscore,
    title_exit
};

// Shows the title menu until an entry is chosen; returns 0..5 (5 also when the window is
// closed).
int title();

// The options screen: 0 when left by Escape or OK, 1 when the window was closed. Leaving it
// with a setting changed writes the options file.
int optionscreen();

// Blits an options picture in column 0 (x 220) or column 1 (right-aligned) at y and pushes
// it to the display.
void show_option_img(int column, int y, int image);
// Clears a volume meter (column 0 the effects, 1 the music) and draws cells 0..value, in
// the highlighted pictures when highlighted is 1, then pushes the meter to the display.
void show_option_meter(int column, int value, int highlighted);

} // namespace pyrrhex
