#!/bin/bash
# SPDX-License-Identifier: MIT
# End to end on a large display: with SDL12COMPAT_WINDOW_SCALING=2 the window is 1280x960
# with the game drawn at twice its size, and a click at the doubled place of a title entry
# chooses that entry: the options entry opens the options screen, the exit entry ends the
# game with status 0 and the options file written. On this display OpenGL would be Mesa's
# software rasteriser, so the scaled window too is presented by SDL's software renderer; a
# window drawn 1:1 (SDL12COMPAT_WINDOW_SCALING=1, which a display this large needs) is
# presented that way on every display, straight to X11 without loading OpenGL at all, unless
# the player chose the renderer or the framebuffer's acceleration, and then their choice is
# what SDL gets.
# Usage: scaled_window_e2e.sh GAME_BINARY DATA_ROOT
set -u
. "$(dirname "$0")/lib.sh"
game=$1
data=${2%/}/
e2e_setup
start_xvfb 1600x1200
mkdir -p "$work/home"

# Whether the game's process has OpenGL loaded: SDL loads it for its default renderer and for
# an accelerated window surface, and for nothing else.
uses_opengl() { grep -q -E '/libGLX?\.so' "/proc/$game_pid/maps"; }

# open_plain WHAT ENV...: a window drawn 1:1, with those variables set, up to its title.
open_plain() {
    start_game env HOME="$work/home" PYRRHEX_DATA="$data" SDL_AUDIODRIVER=dummy \
        SDL12COMPAT_WINDOW_SCALING=1 "${@:2}" "$game"
    find_window
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "${WIDTH}x${HEIGHT}" = 640x480 ] || fail "$1: the window is ${WIDTH}x${HEIGHT}"
    until_shown shows "$data/images/title/title.png" 0 0 || fail "$1: the title is not on screen"
}
close_plain() {
    kill -TERM "$game_pid"
    wait_for_end 10
    [ "$status" = 0 ] || fail "$1: exit status $status"
}
open_plain "nothing set"
uses_opengl && fail "a window drawn 1:1 loaded OpenGL"
close_plain "nothing set"
for choice in SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=1; do
    open_plain "$choice" "$choice"
    uses_opengl || fail "with $choice the game did not keep the player's choice"
    close_plain "$choice"
done

# Nearest-pixel scaling keeps the game's pixels whole, so the shots compare exactly.
start_game env HOME="$work/home" PYRRHEX_DATA="$data" SDL_AUDIODRIVER=dummy \
    SDL12COMPAT_WINDOW_SCALING=2 SDL12COMPAT_SCALE_METHOD=nearest "$game"
find_window

eval "$(xdotool getwindowgeometry --shell "$window")"
[ "${WIDTH}x${HEIGHT}" = 1280x960 ] || fail "the window is ${WIDTH}x${HEIGHT}"
until_shown shows "$data/images/title/title.png" 0 0 || fail "the title is not on screen"
[ "$(size "$work/raw.png")" = "1280 960" ] || fail "the screenshot is $(size "$work/raw.png")"
uses_opengl && fail "the scaled window on a display without a GPU loaded OpenGL"

click_doubled() {
    xdotool mousemove --window "$window" $(($1 * 2)) $(($2 * 2)) click 1
}
title_entry 3 "$data"
click_doubled "$entry_x" "$entry_y"
read -r heading_w _ < <(size "$data/images/options/options.png")
until_shown shows "$data/images/options/options.png" $(((640 - heading_w) / 2)) 0 ||
    fail "a click at the doubled place of the options entry did not open the options screen"

key Escape
until_shown shows "$data/images/title/title.png" 0 0 || fail "Escape did not lead back to the title"
title_entry 5 "$data"
click_doubled "$entry_x" "$entry_y"
wait_for_end 10
[ "$status" = 0 ] || fail "exit status $status"
grep -q '^highscore=500$' "$work/home/.pyrrhex" || fail "the options file was not written"
echo "scaled window end to end: ok"
