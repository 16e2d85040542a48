#!/bin/bash
# SPDX-License-Identifier: MIT
# End to end: a game in the real binary under Xvfb. From the title menu Return starts a
# one-player game (the playfield, the score box and the happy bomber on screen), Space
# starts a wave (a bomb appears below the bomber and falls between two screenshots),
# Escape leads back to the title menu; a second game ended by closing the window (the
# window manager's WM_DELETE_WINDOW) ends the program with status 0 and the options file
# written.
# Usage: game_e2e.sh GAME_BINARY DATA_ROOT CLOSE_WINDOW_TOOL
set -u
. "$(dirname "$0")/lib.sh"
game=$1
data=${2%/}/
close_window=$3
e2e_setup
start_xvfb 800x600
img=$data/images

mkdir -p "$work/home"
start_game env HOME="$work/home" PYRRHEX_DATA="$data" SDL_AUDIODRIVER=dummy "$game"
find_window

# The bomber before the first wave, player one's zero in the score box, and a stretch of
# the field that neither the buckets nor the level flyer cover.
on_game() {
    shows "$img/game/bomber/bomber-happy.png" 576 67 &&
        shows "$img/game/numbers/0.png" 576 2 &&
        shows_part "$img/game/background.png" 40 140 160 200
}

# The lowest row below the bomber (x 576..607, y 131..415) that differs from the
# background, 0 when none does: the bottom of the first bomb, which falls where the bomber
# stood at the fire press.
convert "$img/game/background.png" -crop 32x285+576+131 +repage "$work/strip.png"
bomb_bottom() {
    local box h y
    convert "$work/shot.png" -crop 32x285+576+131 +repage "$work/strip-now.png"
    box=$(convert "$work/strip.png" "$work/strip-now.png" -compose difference -composite \
        -colorspace gray -threshold 8% -format '%@' info:)
    [ "${box%%x*}" = 0 ] && { echo 0; return; }
    h=${box#*x}
    h=${h%%+*}
    y=${box##*+}
    echo $((131 + y + h))
}

until_shown on_title || fail "the title picture is not on screen"
key Return
until_shown on_game || fail "no playfield, score box and happy bomber after Return"
[ "$(bomb_bottom)" = 0 ] || fail "something below the bomber before the wave"

key space
sleep 0.5
shot
first=$(bomb_bottom)
sleep 0.7
shot
second=$(bomb_bottom)
[ "$first" -gt 131 ] || fail "no bomb below the bomber after Space"
[ "$second" -gt "$first" ] || fail "the bomb did not fall: bottom at $first, then $second"
echo "a bomb fell from y $first to y $second in 0.7 s"

key Escape
until_shown on_title || fail "Escape did not lead back to the title menu"

key Return
until_shown on_game || fail "no second game"
"$close_window" "$window" || fail "could not ask the window to close"
wait_for_end 10
[ "$status" = 0 ] || fail "exit status $status after the window was closed"
grep -q '^highscore=500$' "$work/home/.pyrrhex" || fail "the options file was not written"
echo "game end to end: ok"
