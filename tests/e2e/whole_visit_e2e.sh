#!/bin/bash
# SPDX-License-Identifier: MIT
# A whole visit of a player, end to end under Xvfb: the title menu by keys and by mouse; a
# one-player game (fire, move by keys and by mouse, catch a bomb, pause and resume, Escape)
# that takes the high score and signs it; a two-player game to its first turn change; a vs.
# game with the bomber steered by 1 to 4; the options screen with every setting changed; the
# high-score screen, hurried by a key and left by Escape; the exit by mouse. A second run
# shows every setting came back from the options file. Screens are checked against the
# pictures where the layout puts them. With SHOTS=DIR, screenshots of the title, a game with
# a splash in the air, the options screen and the high-score screen are kept there; the
# last from a run of its own, whose record is the visit's signed name with a score a
# player reaches in the later levels.
# Given a build directory, the visit is made by the game installed from it into a fresh
# prefix, which finds its own data; given a binary, by that binary on DATA_ROOT.
# Usage: whole_visit_e2e.sh BUILD_DIR [--disable-sound]
#        whole_visit_e2e.sh GAME_BINARY DATA_ROOT [--disable-sound]
set -u
. "$(dirname "$0")/lib.sh"
e2e_setup
if [ -d "$1" ]; then
    cmake --install "$1" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
        fail "install: $(cat "$work/install.log")"
    game=$work/prefix/games/pyrrhex
    data=$work/prefix/share/games/pyrrhex/
    data_env=()
    shift
else
    game=$1
    data=${2%/}/
    data_env=(PYRRHEX_DATA="$data")
    shift 2
fi
option=${1:-}
img=$data/images
start_xvfb 800x600
home="$work/home"
mkdir -p "$home"
# A low stored record, so that the first catch takes it.
printf 'highscore=1\nhighscorer=NOBODY\n' >"$home/.pyrrhex"

keep_shot() { [ -n "${SHOTS:-}" ] && cp "$work/shot.png" "$SHOTS/$1.png"; return 0; }
# The pixels of the droplets' light blue in the field above the buckets (the buckets'
# water has it too) in the last shot.
splash_pixels() {
    convert "$work/shot.png" -crop 576x212+32+140 +repage -fuzz 6% -fill black \
        +opaque '#5FB8FF' -fill white +opaque black -format '%[fx:round(mean*w*h)]' info:
}
# Keeps as the game's screenshot the shot with the most droplets in the air while the
# buckets go on catching, until one shows a splash risen well clear of them (20 s at most).
keep_splash_shot() {
    local best=-1 n deadline=$((SECONDS + 20))
    while [ "$SECONDS" -lt "$deadline" ] && [ "$best" -lt 80 ]; do
        shot || continue
        n=$(splash_pixels)
        [ "$n" -gt "$best" ] && { best=$n; cp "$work/shot.png" "$work/splash.png"; }
        follow_bombs
    done
    echo "game screenshot: $best droplet pixels in the air"
    cp "$work/splash.png" "$SHOTS/game.png"
}
# hold_until KEY CHECK ARGS...: holds the key down until the check holds, 20 s at most.
hold_until() {
    local k=$1 held
    shift
    xdotool keydown --window "$window" "$k"
    until_shown "$@"
    held=$?
    xdotool keyup --window "$window" "$k"
    return $held
}
picture_w() { local w h; picture_size "$1"; echo "$w"; }

# Entry N of the title menu is drawn highlighted.
highlighted() {
    local names=(one-player two-players two-player-vs options highscore exit) w h
    title_entry "$1" "$data"
    picture_size "$img/title/${names[$1]}.png"
    shows "$img/title/${names[$1]}.png" $(((640 - w) / 2)) $((entry_y - h / 2))
}
# The detail choice in the right-hand column of its row, plain or highlighted.
detail_shows() { shows "$img/options/$1.png" $((640 - $(picture_w "$img/options/normal.png"))) 84; }
face_risen() { shows "$img/game/bomber/bomber-happy.png" 500 67; }
# The buckets are somewhere in the row band left of x: their blue shows there.
blue_buckets_left_of() {
    convert "$work/shot.png" -crop "$(($1 - 32))x96+32+352" +repage -fuzz 10% \
        -fill black +opaque '#2B5BD6' -format '%[fx:maxima]' info: | grep -qv '^0$'
}
red_buckets() {
    convert "$work/shot.png" -crop 576x96+32+352 +repage -fuzz 10% -fill black \
        +opaque '#D0312D' -format '%[fx:maxima]' info: | grep -qv '^0$'
}
bomber_at() { # X: one of the bomber's pictures stands at (x, 67)
    local mood
    for mood in sad happy amazed; do
        shows "$img/game/bomber/bomber-$mood.png" "$1" 67 && return 0
    done
    return 1
}

# --- First run ----------------------------------------------------------------------------
start_game env HOME="$home" "${data_env[@]}" SDL_AUDIODRIVER=dummy "$game" $option
find_window
until_shown on_title || fail "no title menu"
until_shown highlighted 0 || fail "entry 0 is not highlighted at the start"
keep_shot title
key Down Down
until_shown highlighted 2 || fail "Down did not move the highlight"
key Up Up
until_shown highlighted 0 || fail "Up did not move the highlight back"

# A one-player game, by the keyboard: it takes the record and signs it.
key Return
until_shown on_game || fail "the one-player game did not open"
note_score
xdotool mousemove --window "$window" 320 300
key space
hold_until Left blue_buckets_left_of 200 || fail "Left did not move the buckets"
catch_a_bomb || fail "no bomb was caught"
[ -n "${SHOTS:-}" ] && keep_splash_shot
key Tab
until_shown paused || fail "Tab did not pause"
key Tab
until_shown eval '! paused' || fail "Tab did not resume"
key Escape
until_shown on_name_entry || fail "the record holder was not asked for a name"
key r o s a space 4 2 Return
until_shown on_title || fail "the name entry did not lead back to the title"
# The signed record is stored as the name entry ends: a kill from here on would keep it.
grep -qx 'highscorer=ROSA 42' "$home/.pyrrhex" ||
    fail "the signed record is not stored while the game runs: $(cat "$home/.pyrrhex")"

# A two-player game, by the mouse, to its first turn change: the buckets stay where they
# are until a bomb lands, and then player two's red buckets come on.
title_entry 1 "$data"
click_at "$entry_x" "$entry_y"
until_shown on_game || fail "the two-player game did not open"
xdotool mousemove --window "$window" 40 300
key space
deadline=$((SECONDS + 60))
until shot && red_buckets; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the turn never passed to player two"
    sleep 0.2
done
key Escape
until_shown on_title || fail "Escape did not end the two-player game"

# A vs. game: player two runs the bomber to either wall with 1 and 4.
key Down Down Return
until_shown on_game || fail "the vs. game did not open"
hold_until 1 bomber_at 32 || fail "1 did not run the bomber to the left wall"
hold_until 4 bomber_at 576 || fail "4 did not run the bomber to the right wall"
hold_until 2 eval '! bomber_at 576' || fail "2 did not move the bomber left"
hold_until 3 bomber_at 576 || fail "3 did not move the bomber right"
key Escape
until_shown on_title || fail "Escape did not end the vs. game"

# The options screen, by the mouse: every setting changed by the keys.
title_entry 3 "$data"
click_at "$entry_x" "$entry_y"
until_shown on_options || fail "the options screen did not open"
until_shown detail_shows normal || fail "the detail row does not show normal, highlighted"
key Return
until_shown detail_shows zen || fail "Return did not switch the detail to zen"
keep_shot options
if [ -z "$option" ]; then
    key Down Return Down Right Down Left Down Right Down Return
else # without sound the volumes are neither shown nor reached
    key Down Return Down Right Down Return
fi
until_shown on_title || fail "OK did not lead back to the title"

# The high-score screen, by the keyboard: a key hurries the spraying, Escape leaves.
key Down Down Down Down Return
until_shown on_highscore || fail "the high-score screen did not open"
key a
until_shown face_risen || fail "the bomber's face did not rise after the texts"
key Escape
until_shown on_title || fail "Escape did not leave the high-score screen"

title_entry 5 "$data"
click_at "$entry_x" "$entry_y"
wait_for_end 10
[ "$status" = 0 ] || fail "exit status $status"
grep -q Error "$work/err.txt" && fail "an error was reported"
expected=("highscorer=ROSA 42" details=zen diff1=hard diff2=hard)
[ -z "$option" ] && expected+=(effects=6 music=6)
for line in "${expected[@]}"; do
    grep -qx "$line" "$home/.pyrrhex" || fail "the options file lacks $line: $(cat "$home/.pyrrhex")"
done
grep -qx 'highscore=[1-9][0-9]*' "$home/.pyrrhex" || fail "no new high score stored"
cp "$home/.pyrrhex" "$work/stored"

# --- Second run: every setting came back ---------------------------------------------------
start_game env HOME="$home" "${data_env[@]}" SDL_AUDIODRIVER=dummy "$game" $option
find_window
until_shown on_title || fail "second run: no title menu"
key Down Down Down Return
until_shown on_options || fail "second run: no options screen"
until_shown detail_shows zen || fail "second run: the detail did not come back as zen"
key Escape
until_shown on_title || fail "second run: no way back to the title"
key Escape
wait_for_end 10
[ "$status" = 0 ] || fail "second run: exit status $status"
cmp -s "$home/.pyrrhex" "$work/stored" || fail "second run: the settings changed on their way"

# --- Screenshots only: the high-score screen of a record a player would hold ---------------
if [ -n "${SHOTS:-}" ]; then
    sed 's/^highscore=.*/highscore=1240/' "$work/stored" >"$home/.pyrrhex"
    start_game env HOME="$home" "${data_env[@]}" SDL_AUDIODRIVER=dummy "$game" $option
    find_window
    until_shown on_title || fail "screenshots: no title menu"
    key Down Down Down Down Return
    until_shown on_highscore || fail "screenshots: no high-score screen"
    key a
    until_shown face_risen || fail "screenshots: the bomber's face did not rise"
    keep_shot highscore
    key Escape
    until_shown on_title || fail "screenshots: no way back to the title"
    key Escape
    wait_for_end 10
fi
echo "a whole visit${option:+ with $option}: ok"
