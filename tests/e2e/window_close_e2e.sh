#!/bin/bash
# SPDX-License-Identifier: MIT
# Closing the window in every screen of the real binary under Xvfb (the title, the options
# screen, a game, the pause, the high-score screen and the name entry after a record) ends
# the program in order: status 0, and the options file written.
# Usage: window_close_e2e.sh GAME_BINARY DATA_ROOT
set -u
. "$(dirname "$0")/lib.sh"
game=$1
data=${2%/}/
e2e_setup
start_xvfb 800x600
img=$data/images

on_pause() { on_game && paused; }

# close_in NAME CHECK KEYS...: from the title, the keys lead to the screen that CHECK
# recognises; there the window is closed.
close_in() {
    local name=$1 check=$2
    shift 2
    home="$work/$name"
    mkdir -p "$home"
    # A low record, so that one catch takes it and brings up the name entry.
    printf 'highscore=1\nmusic=3\n' >"$home/.pyrrhex"
    start_game env HOME="$home" PYRRHEX_DATA="$data" SDL_AUDIODRIVER=dummy "$game"
    find_window
    until_shown on_title || fail "$name: no title menu"
    for k in "$@"; do
        case $k in
        catch) # fire, then follow the bombs until one is caught
            until_shown on_game || fail "$name: no game"
            note_score
            key space
            catch_a_bomb || fail "$name: no bomb was caught"
            ;;
        *) key "$k" ;;
        esac
        sleep 0.2
    done
    until_shown "$check" || fail "$name: the screen did not open"
    kill -TERM "$game_pid"
    wait_for_end 10
    [ "$status" = 0 ] || fail "$name: status $status after the window was closed"
    grep -q "Error" "$work/err.txt" && fail "$name: $(cat "$work/err.txt")"
    grep -qx 'music=3' "$home/.pyrrhex" &&
        grep -q '(File automatically created.)' "$home/.pyrrhex" ||
        fail "$name: the options file was not written"
}

close_in title on_title
close_in options on_options Down Down Down Return
close_in game on_game Return
close_in pause on_pause Return Tab
close_in highscore on_highscore Down Down Down Down Return
close_in name_entry on_name_entry Return catch Escape
echo "window closed in every screen: ok"
