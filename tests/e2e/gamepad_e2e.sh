#!/bin/bash
# SPDX-License-Identifier: MIT
# End to end: the real binary under Xvfb played with SDL 2's virtual joystick, preloaded
# into it before SDL starts, once as a pad SDL knows as a game controller and once as a
# joystick it has no mapping for. A starts a game from the title menu; the bucket column
# follows the stick in screenshots; a bomb is caught; Start pauses and resumes; Back leaves
# the game from the pause; the new high score's name is chosen with the d-pad and A and
# accepted with Start; B on the title menu ends the program, and the options file holds it.
# Usage: gamepad_e2e.sh GAME_BINARY DATA_ROOT VIRTUAL_PAD_LIBRARY controller|joystick
set -u
. "$(dirname "$0")/lib.sh"
game=$1
data=${2%/}/
pad_library=$3
kind=$4
e2e_setup
start_xvfb 800x600
img=$data/images
mkdir -p "$work/home"
printf 'highscore=1\nhighscorer=NOBODY\n' >"$work/home/.pyrrhex"

# The buttons as the game reads them: a controller has SDL 2's numbers, the plain joystick
# four buttons (B also Back, the highest Start) and a hat.
if [ "$kind" = controller ]; then
    a=0 b=1 back=4 start=6
else
    a=0 b=1 back=1 start=3
fi
# SDL 2's virtual joystick reports the state it has when SDL next looks, so a press and
# release that both came between two looks would not be seen: each step lasts a while.
mkfifo "$work/pad"
exec 5<>"$work/pad"
pad() { echo "$*" >&5; }
press() { pad "button $1 1"; sleep 0.15; pad "button $1 0"; sleep 0.15; }
dpad_up() {
    if [ "$kind" = controller ]; then press 11; else pad "hat 1"; sleep 0.15; pad "hat 0"; sleep 0.15; fi
}

start_game env HOME="$work/home" PYRRHEX_DATA="$data" SDL_AUDIODRIVER=dummy \
    SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1 PYRRHEX_VIRTUAL_PAD="$kind" \
    PYRRHEX_VIRTUAL_PAD_SCRIPT="$work/pad" LD_PRELOAD="$pad_library" "$game"
find_window
until_shown on_title || fail "the title picture is not on screen"
press $a
until_shown on_game || fail "A did not start a game"

# The left edge of the bucket column: the first column of the bucket rows (y 352..447) that
# differs from the background.
convert "$img/game/background.png" -crop 576x96+32+352 +repage "$work/row.png"
column_x() {
    convert "$work/shot.png" -crop 576x96+32+352 +repage "$work/row-now.png"
    local box
    box=$(convert "$work/row.png" "$work/row-now.png" -compose difference -composite \
        -colorspace gray -threshold 8% -format '%@' info:)
    box=${box#*+}
    echo $((32 + ${box%%+*}))
}
right_of() { [ "$(column_x)" -ge "$1" ]; }
left_of() { [ "$(column_x)" -le "$1" ]; }

shot
[ "$(column_x)" = 32 ] || fail "the column does not start at the left wall: $(column_x)"
pad "axis 0 32767"
until_shown right_of 400 || fail "the column did not follow the stick to the right"
pad "axis 0 -32768"
until_shown left_of 100 || fail "the column did not follow the stick back to the left"
pad "axis 0 0"
shot
still=$(column_x)
sleep 0.3
shot
[ "$(column_x)" = "$still" ] || fail "the column drifted with the stick at rest"
echo "the column followed the stick and stood still at x $still"

# Catches a bomb by the stick: full deflection far from the lowest bomb, a little near it.
note_score
press $a
deadline=$((SECONDS + 60))
caught=no
while [ "$SECONDS" -lt "$deadline" ]; do
    shot || continue
    if score_box_changed; then caught=yes; break; fi
    if bx=$(lowest_bomb_x); then
        d=$((bx - $(column_x) - 32))
        if [ "$d" -gt 60 ]; then pad "axis 0 32767"
        elif [ "$d" -gt 12 ]; then pad "axis 0 20000"
        elif [ "$d" -lt -60 ]; then pad "axis 0 -32768"
        elif [ "$d" -lt -12 ]; then pad "axis 0 -20000"
        else pad "axis 0 0"; fi
    else
        press $a
    fi
done
pad "axis 0 0"
[ "$caught" = yes ] || fail "no bomb was caught"
echo "a bomb was caught"

press $start
until_shown paused || fail "Start did not pause the game"
press $start
not_paused() { ! paused; }
until_shown not_paused || fail "Start did not resume the game"
press $start
until_shown paused || fail "Start did not pause the game again"
press $back
until_shown on_name_entry || fail "Back in the pause did not leave the game for the name entry"

# "BA": up once from A and take it, take the A that follows, then Start.
dpad_up
press $a
press $a
press $start
until_shown on_title || fail "Start did not end the name entry"
press $b
wait_for_end 10
[ "$status" = 0 ] || fail "exit status $status after B on the title menu"
grep -qx 'highscorer=BA' "$work/home/.pyrrhex" || fail "the name is not BA: $(grep highscorer "$work/home/.pyrrhex")"
grep -q 'gamepad' "$work/err.txt" && fail "a warning about the pad"
echo "gamepad ($kind) end to end: ok"
