#!/bin/bash
# SPDX-License-Identifier: MIT
# End to end: the Windows game's folder under wine and Xvfb. The title frame equals the
# native game's title; keys move the highlight and a click chooses an entry; a game starts
# and a bomb is caught; music and effects reach SDL's disk audio output and are not
# silent; the options file in %APPDATA%\Pyrrhex\ is rewritten on two runs in a row and keeps
# its high score, and a record signed is kept when the game is then killed on the title;
# started from another directory the game finds its data; a missing data file gives its
# message and status 1; --help prints; every orderly end has status 0.
# Usage: windows_e2e.sh FOLDER NATIVE_BINARY NATIVE_DATA   (WINEPREFIX set, prefix made)
set -u
. "$(dirname "$0")/../e2e/lib.sh"
folder=$(cd "$1" && pwd)
native=$(readlink -f "$2")
native_data=$(cd "$3" && pwd)/
exe="$folder/pyrrhex.exe"
img="$folder/data/images"
: "${WINEPREFIX:?WINEPREFIX must name a made wine prefix}"
export WINEDEBUG=-all
e2e_setup
start_xvfb 800x600
# One wine server for every run of this script, ended by itself once the last one is gone;
# a server left by a program without a display ends first, with the desktop it started.
wineserver -w
wineserver -p5
cd "$work" || exit 1

# The options file's place as the game names it: %APPDATA%\Pyrrhex\ of the prefix's user.
options_file() {
    find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/Pyrrhex/.pyrrhex' 2>/dev/null | head -n 1
}

# peak RAW: the largest sample of 16-bit audio, in absolute value.
peak() { od -An -v -t d2 -w2 "$1" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'; }

# run_windows [ENV=VALUE...] -- [ARG...]: starts pyrrhex.exe under wine, audio to
# $work/audio.raw through SDL's disk driver (which runs in real time with that delay).
run_windows() {
    local env=()
    while [ "$1" != -- ]; do env+=("$1"); shift; done
    shift
    rm -f "$work/audio.raw"
    start_game env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
        SDL_DISKAUDIODELAY=11 "${env[@]}" wine "$exe" "$@"
}

# --- The native title, for the comparison ----------------------------------------------
native_title "$native" "$native_data"
[ "$status" = 0 ] || fail "the native game ended with status $status"

# --- A visit: title, highlight, click, game, catch, with sound --------------------------
old=$(options_file)
[ -n "$old" ] && rm -f "$old"
run_windows -- 
find_window
until_shown on_title || fail "the title picture is not on screen under wine"
sleep 0.5
shot
differ=$(compare -metric AE -fuzz 1% "$work/native-title.png" "$work/shot.png" null: 2>&1 | cut -d' ' -f1)
[ "$differ" = 0 ] || fail "$differ pixels of the title differ from the native title at 1 %"
echo "title: 0 pixels differ from the native title at a 1 % tolerance"
peak_music=$(peak "$work/audio.raw")
[ "$peak_music" -gt 1000 ] || fail "the title music is silent (peak $peak_music)"
echo "title music reaches the audio output: peak $peak_music"

# The entry pictures: the highlighted one is the entry's own, the others its -off form.
title_entry 1 "$folder/data"
picture_size "$img/title/two-players.png"
two_x=$(((640 - w) / 2))
two_y=$((entry_y - h / 2))
key Down
until_shown shows "$img/title/two-players.png" "$two_x" "$two_y" ||
    fail "Down did not move the highlight to the second entry"
key Up
until_shown shows "$img/title/two-players-off.png" "$two_x" "$two_y" ||
    fail "Up did not move the highlight back"
echo "keys move the highlight"

title_entry 3 "$folder/data"
click_at "$entry_x" "$entry_y"
until_shown on_options || fail "a click on the options entry did not open the options screen"
key Escape
until_shown on_title || fail "Escape did not lead back from the options screen"
echo "a click chooses an entry"

key Return
until_shown on_game || fail "Return did not start a game"
note_score
catch_a_bomb || fail "no bomb was caught in 60 s"
echo "a game started and a bomb was caught"
key Escape
until_shown on_title || fail "Escape did not leave the game"
key Escape
wait_for_end 15
[ "$status" = 0 ] || fail "exit status $status after Escape"

file=$(options_file)
[ -n "$file" ] && [ -f "$file" ] || fail "no options file in %APPDATA%\\Pyrrhex after the run"
echo "options file: ${file#"$WINEPREFIX"/}"

# --- Effects without music --------------------------------------------------------------
sed -i 's/^music=.*/music=0/' "$file"
run_windows -- 
find_window
until_shown on_title || fail "no title for the effects run"
sleep 1
cp "$work/audio.raw" "$work/before.raw"
quiet=$(peak "$work/before.raw")
[ "$quiet" -lt 200 ] || fail "music at volume 0 is not silent (peak $quiet)"
key Down
sleep 1
key Escape
wait_for_end 15
[ "$status" = 0 ] || fail "exit status $status after the effects run"
peak_effects=$(peak "$work/audio.raw")
[ "$peak_effects" -gt 1000 ] || fail "the menu's effect is silent (peak $peak_effects)"
echo "effects reach the audio output: peak $peak_effects (before them $quiet)"

# --- The options file rewritten on two runs in a row, keeping its high score -----------------
printf 'highscore=777\nhighscorer=STORED\nmusic=3\n' >"$file"
for run in 1 2; do
    echo "# left by the run before" >>"$file"
    run_windows -- --disable-sound
    find_window
    until_shown on_title || fail "no title on run $run"
    key Escape
    wait_for_end 15
    [ "$status" = 0 ] || fail "exit status $status on run $run"
    grep -q "could not open the options file for write" "$work/err.txt" &&
        fail "run $run could not write the options file"
    grep -q '^# left by the run before$' "$file" && fail "run $run did not rewrite the options file"
    grep -q '^highscore=777$' "$file" && grep -q '^highscorer=STORED$' "$file" &&
        grep -q '^music=3$' "$file" || fail "run $run lost the high score or a setting: $(cat "$file")"
done
echo "the options file is rewritten on two runs in a row and keeps its high score"

# --- A record signed, then the game killed on the title: the record is kept ----------------
printf 'highscore=1\nhighscorer=NOBODY\n' >"$file"
run_windows -- --disable-sound
find_window
until_shown on_title || fail "no title for the record"
key Return
until_shown on_game || fail "Return did not start the game for the record"
sleep 1
note_score
catch_a_bomb || fail "no bomb was caught for the record in 60 s"
key Escape
until_shown on_name_entry || fail "the record holder was not asked for a name"
key w i n e Return
until_shown on_title || fail "the name entry did not lead back to the title"
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""
grep -q '^highscorer=WINE$' "$file" && grep -q '^highscore=[1-9][0-9]*$' "$file" ||
    fail "killed on the title, the signed record was lost: $(cat "$file")"
echo "a record signed and the game killed on the title: the record is kept"

# --- Started from another directory ----------------------------------------------------------
mkdir -p "$work/elsewhere"
cd "$work/elsewhere" || exit 1
run_windows -- --disable-sound
find_window
until_shown on_title || fail "started from another directory, no title: $(cat "$work/err.txt")"
key Escape
wait_for_end 15
[ "$status" = 0 ] || fail "exit status $status when started from another directory"
cd "$work" || exit 1
echo "started from another directory it finds its data"

# --- A missing data file -------------------------------------------------------------------
cp -r "$folder" "$work/broken"
rm "$work/broken/data/images/title/options.png"
exe="$work/broken/pyrrhex.exe"
run_windows -- --disable-sound
wait_for_end 30
[ "$status" = 1 ] || fail "a missing picture ended with status $status, not 1"
# Windows ends the lines of a text stream with CR LF.
tr -d '\r' <"$work/err.txt" >"$work/err-lines.txt"
grep -q "^Error: I couldn't load a graphics file:$" "$work/err-lines.txt" &&
    grep -q '^Z:.*\\broken\\data/images/title/options\.png$' "$work/err-lines.txt" ||
    fail "no message naming the missing picture: $(cat "$work/err.txt")"
echo "a missing data file gives its message and status 1"

# --- --help ------------------------------------------------------------------------------
exe="$folder/pyrrhex.exe"
run_windows -- --help
wait_for_end 30
[ "$status" = 0 ] || fail "--help ended with status $status"
grep -q -- "--disable-sound" "$work/out.txt" || fail "--help printed nothing: $(cat "$work/out.txt")"
echo "windows end to end: ok"
