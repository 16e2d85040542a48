#!/bin/bash
# SPDX-License-Identifier: MIT
# End to end on a 1920x1080 display: with nothing set the window opens at 1280x960, the
# game drawn twice its size with whole pixels, presented by SDL's software renderer (no
# OpenGL: the display has no GPU); it shows the title, and a click on an entry chooses it.
# Alt+Return fills the screen and switches back, F11 too; with SDL12COMPAT_WINDOW_SCALING=1
# the window is 640x480.
# Usage: display_fit_e2e.sh GAME_BINARY DATA_ROOT FULLSCREEN_WM
set -u
. "$(dirname "$0")/lib.sh"
game=$1
data=${2%/}/
wm=$3
img=$data/images
e2e_setup
start_xvfb 1920x1080
"$wm" >"$work/wm.log" 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null; e2e_cleanup' EXIT
for _ in $(seq 100); do grep -q ready "$work/wm.log" && break; sleep 0.05; done
grep -q ready "$work/wm.log" || fail "the window manager did not start: $(cat "$work/wm.log")"
mkdir -p "$work/home"

geometry() { xdotool getwindowgeometry --shell "$window" | awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w "x" h }'; }
# until_geometry WxH: the window reaches that size within 10 s.
until_geometry() {
    for _ in $(seq 100); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.1; done
    return 1
}
uses_opengl() { grep -q -E '/libGLX?\.so' "/proc/$game_pid/maps"; }

start_game env HOME="$work/home" PYRRHEX_DATA="$data" SDL_AUDIODRIVER=dummy "$game"
find_window
[ "$(geometry)" = 1280x960 ] || fail "with nothing set the window is $(geometry)"
until_shown on_title || fail "the title is not on screen"
[ "$(size "$work/raw.png")" = "1280 960" ] || fail "the screenshot is $(size "$work/raw.png")"
# Whole pixels: every 2x2 block of the window is one colour.
[ "$(convert "$work/raw.png" -sample 640x480! -scale 1280x960! "$work/raw.png" -metric AE \
    -compare -format '%[distortion]' info: 2>/dev/null)" = 0 ] || fail "the pixels are not whole"
uses_opengl && fail "a scaled window on a display without a GPU loaded OpenGL"

title_entry 3 "$data"
xdotool mousemove --window "$window" $((entry_x * 2)) $((entry_y * 2)) click 1
until_shown on_options || fail "a click on the options entry did not open the options screen"
key Escape
until_shown on_title || fail "Escape did not lead back to the title"

for switch in alt+Return F11; do
    key "$switch"
    until_geometry 1920x1080 || fail "$switch did not fill the screen: $(geometry)"
    window_size="1920 1080"
    # The game fills the screen's height, centred: 1440x1080 from x 240.
    until_shown eval 'convert "$work/raw.png" -crop 1440x1080+240+0 +repage -sample 640x480! \
        "$work/shot.png" && on_title' || fail "after $switch the title is not on screen"
    key "$switch"
    until_geometry 1280x960 || fail "a second $switch did not give the window back: $(geometry)"
    window_size="1280 960"
    until_shown on_title || fail "after the second $switch the title is not on screen"
done
key Escape
wait_for_end 10
[ "$status" = 0 ] || fail "exit status $status"
grep -q '^highscore=500$' "$work/home/.pyrrhex" || fail "the options file was not written"

start_game env HOME="$work/home" PYRRHEX_DATA="$data" SDL_AUDIODRIVER=dummy \
    SDL12COMPAT_WINDOW_SCALING=1 "$game"
find_window
[ "$(geometry)" = 640x480 ] || fail "with SDL12COMPAT_WINDOW_SCALING=1 the window is $(geometry)"
until_shown on_title || fail "the 640x480 window does not show the title"
key Escape
wait_for_end 10
[ "$status" = 0 ] || fail "exit status $status"
echo "a window that fits the display, and fullscreen at a key: ok"
