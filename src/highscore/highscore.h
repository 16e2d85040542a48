// The high-score subsystem: spray-paint lettering, the high-score screen and name entry.
#pragma once

namespace pyrrhex {

// Every dot of spray paint painted since start-up; it paces the pauses between dots.
extern int spray_count;

// The high-score screen: 0 when left by Escape or a click, 1 when the window was closed.
int highscorescreen();

// The name entry for the player (0 or 1) who took the high score: 0 when left by Return or
// Escape, 2 when the window was closed.
int sign_highscore(int player);

} // namespace pyrrhex
