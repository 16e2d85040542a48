// SPDX-License-Identifier: MIT
// The program: the command line, start-up in its fixed order, the top-level loop over the
// screens and the orderly end.
#pragma once

namespace pyrrhex {

// The program's version, the upstream part of the changelog's latest entry (the build's
// PROJECT_VERSION).
constexpr const char* pyrrhex_version = PYRRHEX_VERSION;

// Reads the one option the program takes. Prints help or usage and ends the process with
// status 0 when asked to, ends it with status 1 after a usage error, and otherwise sets
// use_sound or use_fullscreen. The step-one defaults must already be in place.
void parse_command_line(int argc, char** argv);

// A game chosen on the title menu (mode_one_player, ...): the title music stops and its own
// track starts, and a record it took and signed is in the options file when it returns.
int play_game(int mode);

// The whole run after the command line: start-up, the screens, the orderly end.
int pyrrhex_main(int argc, char** argv);
// Frees the pictures, closes the audio device and quits SDL.
void pyrrhex_shutdown();

} // namespace pyrrhex
