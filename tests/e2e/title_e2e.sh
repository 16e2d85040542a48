#!/bin/bash
# SPDX-License-Identifier: MIT
# End to end: the real binary in a real X window under Xvfb opens on the title menu (the
# screenshot shows the title picture and the six entries where the layout puts them), and
# Escape ends it with status 0 and the options file written.
# Usage: title_e2e.sh GAME_BINARY DATA_ROOT
set -u
. "$(dirname "$0")/lib.sh"
game=$1
data=${2%/}/
e2e_setup
start_xvfb 800x600

mkdir -p "$work/home"
start_game env HOME="$work/home" PYRRHEX_DATA="$data" SDL_AUDIODRIVER=dummy "$game"
find_window

until_shown shows "$data/images/title/title.png" 0 0 || fail "the title picture is not on screen"
read -r sw sh < <(size "$work/raw.png")
[ "$sw $sh" = "640 480" ] || fail "window is $sw x $sh"

# Entry 0 is highlighted, the others plain, each centred at the height the layout gives.
names=(one-player two-players two-player-vs options highscore exit)
for i in "${!names[@]}"; do
    on="$data/images/title/${names[$i]}.png"
    picture=$on
    [ "$i" -gt 0 ] && picture="$data/images/title/${names[$i]}-off.png"
    read -r w h < <(size "$on")
    title_entry "$i" "$data"
    x=$(((640 - w) / 2))
    y=$((entry_y - h / 2))
    shows "$picture" "$x" "$y" || fail "entry $i at ($x, $y) is not $(basename "$picture")"
done

key Escape
wait_for_end 20
[ "$status" = 0 ] || fail "exit status $status"
grep -q '^highscore=500$' "$work/home/.pyrrhex" || fail "the options file was not written"
grep -q 'Warning: I could not open the options file for read:' "$work/err.txt" ||
    fail "no warning about the missing options file"
echo "title menu end to end: ok"
