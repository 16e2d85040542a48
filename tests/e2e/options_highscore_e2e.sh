#!/bin/bash
# SPDX-License-Identifier: MIT
# End to end: the real binary under Xvfb. The options screen, opened by a click on its
# title entry, shows every row where the layout puts it (with sound, then without the
# volume row under --disable-sound); clicks change a bucket width and the music volume,
# and the options file holds them after the program ends; one changed and the game killed on
# the title, the file holds it too. The high-score screen, opened by
# a click, sprays its text onto the wall between two screenshots and Escape leaves it.
# Usage: options_highscore_e2e.sh GAME_BINARY DATA_ROOT
set -u
. "$(dirname "$0")/lib.sh"
game=$1
data=${2%/}/
e2e_setup
start_xvfb 800x600
mkdir -p "$work/home"
img=$data/images
o=$img/options
width_of() { identify -format '%w' "$1"; }
height_of() { identify -format '%h' "$1"; }

expect_at() { # PICTURE X Y
    shows "$@" || fail "$(basename "$1") is not at ($2, $3)"
}
# Whether a rectangle X Y W H of the last shot is all black.
black() {
    convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage "$work/black.png"
    [ "$(identify -format '%[max]' "$work/black.png")" = 0 ]
}
open_entry() { # N: click title entry N once the title menu is up
    until_shown on_title || fail "no title menu"
    title_entry "$1" "$data"
    click_at "$entry_x" "$entry_y"
}
run_game() {
    start_game env HOME="$work/home" PYRRHEX_DATA="$data" SDL_AUDIODRIVER=dummy "$game" "$@"
    find_window
}
leave_to_title_and_exit() {
    key Escape
    until_shown on_title || fail "Escape did not lead back to the title menu"
    key Escape
    wait_for_end
    [ "$status" = 0 ] || fail "exit status $status"
}

# --- The options screen with sound ------------------------------------------------------
heading_x=$(((640 - $(width_of "$o/options.png")) / 2))
on_options() { shows "$o/options.png" "$heading_x" 0; }
right() { echo $((640 - $(width_of "$1"))); }
check_common_rows() { # PLAYER_TWO_CHOICE
    expect_at "$o/detail.png" 0 84
    expect_at "$o/player-one.png" 220 $((198 - $(height_of "$o/player-one.png")))
    expect_at "$o/player-two.png" "$(right "$o/player-two.png")" \
        $((198 - $(height_of "$o/player-two.png")))
    expect_at "$o/difficulty.png" 0 198
    expect_at "$o/normal-off.png" 220 198
    expect_at "$1" "$(right "$1")" 198
    expect_at "$o/ok-off.png" $(((640 - $(width_of "$o/ok-off.png")) / 2)) \
        $((480 - $(height_of "$o/ok-off.png")))
}
cell_picture() { # CELL: the plain picture of that meter cell
    local pictures=(0percent 0percent 25percent 25percent 50percent 50percent 75percent
        75percent 100percent)
    echo "$o/${pictures[$1]}-off.png"
}
cw=$(width_of "$o/0percent.png")
ch=$(height_of "$o/0percent.png")
music_x=$((640 - 9 * cw))

run_game
open_entry 3
until_shown on_options || fail "no options screen"
check_common_rows "$o/normal-off.png"
expect_at "$o/normal.png" "$(right "$o/normal.png")" 84
expect_at "$o/effects.png" 220 $((312 - $(height_of "$o/effects.png")))
expect_at "$o/music.png" "$(right "$o/music.png")" $((312 - $(height_of "$o/music.png")))
expect_at "$o/volume.png" 0 312
for i in $(seq 0 8); do # the default volumes: effects 7, music 5
    [ "$i" -le 7 ] && expect_at "$(cell_picture "$i")" $((220 + i * cw)) 312
    [ "$i" -le 5 ] && expect_at "$(cell_picture "$i")" $((music_x + i * cw)) 312
done
black $((220 + 8 * cw)) 312 "$cw" "$ch" || fail "effects cell 8 is drawn at volume 7"
black $((music_x + 6 * cw)) 312 $((3 * cw)) "$ch" || fail "music cells 6 to 8 drawn at volume 5"

# Player two's buckets go thin; the music goes to the top of its meter.
click_at $((640 - $(width_of "$o/normal.png") + 3)) 203
until_shown shows "$o/hard.png" "$(right "$o/hard.png")" 198 ||
    fail "player two's choice is not hard and highlighted"
click_at 639 320
until_shown shows "$o/100percent.png" $((music_x + 8 * cw)) 312 ||
    fail "the music meter is not full and highlighted"
expect_at "$o/hard-off.png" "$(right "$o/hard-off.png")" 198
leave_to_title_and_exit
for line in diff1=normal diff2=hard music=8 effects=7; do
    grep -qx "$line" "$work/home/.pyrrhex" || fail "no $line in the options file"
done

# --- Without sound the volume row is neither drawn nor reachable -------------------------
run_game --disable-sound
open_entry 3
until_shown on_options || fail "no options screen without sound"
check_common_rows "$o/hard-off.png"
top=$((312 - $(height_of "$o/effects.png")))
black 0 "$top" 640 $((312 + ch + 1 - top)) || fail "the volume row is drawn without sound"
leave_to_title_and_exit
grep -qx 'music=8' "$work/home/.pyrrhex" || fail "the music volume was lost without sound"

# --- A changed setting is stored as the screen is left: a kill on the title keeps it -------
run_game
open_entry 3
until_shown on_options || fail "no options screen before the kill"
click_at $((640 - $(width_of "$o/hard-off.png") + 3)) 203
until_shown shows "$o/normal.png" "$(right "$o/normal.png")" 198 ||
    fail "player two's choice is not back to normal"
key Escape
until_shown on_title || fail "Escape did not lead back to the title before the kill"
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""
for line in diff2=normal music=8; do
    grep -qx "$line" "$work/home/.pyrrhex" || fail "killed on the title, the options file lost $line"
done

# --- The high-score screen ----------------------------------------------------------------
wall=$img/game/background.png
on_wall() { shows_part "$wall" 0 0 640 40; }
# Paint in the band of the three texts: pixels that differ from the wall.
painted() {
    convert "$work/shot.png" -crop 640x200+0+170 +repage "$work/band.png"
    convert "$wall" -crop 640x200+0+170 +repage "$work/wall.png"
    compare -metric AE -fuzz 4% "$work/band.png" "$work/wall.png" null: 2>&1 | cut -d' ' -f1
}
some_paint() { first=$(painted) && [ "$first" -gt 0 ]; }
more_paint() { later=$(painted) && [ "$later" -gt "$first" ]; }
run_game
open_entry 4
until_shown on_wall || fail "no high-score screen"
until_shown some_paint || fail "no paint on the wall"
until_shown more_paint || fail "the text did not grow between two screenshots ($first, $later)"
leave_to_title_and_exit
echo "options and high-score screens end to end: ok ($first then $later pixels of paint)"
