// SPDX-License-Identifier: MIT
// The settings every screen reads, and the options file that keeps them between runs.
#pragma once

#include <cstdio>
#include <string>

namespace pyrrhex {

// Settings. The command line sets the first two; the options file keeps the rest.
extern int use_sound;       // 1 = sound effects and music on
extern int use_fullscreen;  // 1 = try a fullscreen mode
extern int zen;             // 1 = plain background instead of the detailed one
extern int width[2];        // per player: 2 = normal wide buckets, 1 = hard thin buckets
extern int effects_volume;  // 0..8; the mixer's channel volume is this times 16
extern int music_volume;    // 0..8; the mixer's music volume is this times 16
extern int highscore;       // the one stored high score
extern char highscorer[13]; // its holder's name, at most 12 characters

// The settings kept in the options file, at their defaults.
void set_default_options();

// "$HOME/.pyrrhex" ("./.pyrrhex" without HOME).
std::string option_file_path();
// Opens the options file with mode "r" or "w"; prints the warning and returns null when
// that fails.
FILE* open_option_file(const char* mode);
// Applies the options file over the current settings; a missing file leaves them be.
void read_options();
// The options file's text for the settings as they are now.
std::string options_text();
// Writes every stored setting. The new file replaces the old one only once it is complete,
// so a failed write never loses the stored high score. Called at the program's end and
// whenever what the file holds changes: a game that ended with a new high score signed, and
// the options screen left with a setting changed.
void write_options();

} // namespace pyrrhex
