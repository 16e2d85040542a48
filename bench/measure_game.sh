#!/bin/bash
# SPDX-License-Identifier: MIT
# Measures a real game under Xvfb: the period of its frames (from the time of each frame's
# one push of the dirty rectangles, over at least 300 frames) against the 45 ms the pacing
# asks for, and the peak memory of the whole run from /usr/bin/time -v. The game starts from
# the title menu, waits for fire for a while, then plays a wave that nobody catches.
# Usage: measure_game.sh GAME_BINARY DATA_ROOT [SECONDS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/lib.sh"
game=$1
data=${2%/}/
seconds=${3:-20}
e2e_setup

g++ -O2 -shared -fPIC $(pkg-config --cflags sdl) -o "$work/shim.so" "$here/frame_clock_shim.cpp" -ldl ||
    fail "cannot build the clock shim"
start_xvfb 800x600
mkdir -p "$work/home"
start_game env HOME="$work/home" PYRRHEX_DATA="$data" SDL_AUDIODRIVER=dummy \
    FRAME_CLOCK_LOG="$work/frames.log" LD_PRELOAD="$work/shim.so" \
    /usr/bin/time -v -o "$work/time.txt" "$game"
find_window
sleep 2
key Return
sleep $((seconds / 2))
key space
sleep $((seconds - seconds / 2))
key Escape
sleep 1
key Escape
wait_for_end 10
[ "$status" = 0 ] || fail "the game ended with status $status"

# One-rectangle pushes are the explosion's and the pause's own (SDL_UpdateRect goes through
# SDL_UpdateRects); a game frame always pushes more than one.
awk '$2 > 1 { if (seen) print ($1 - last) / 1e6; last = $1; seen = 1 }' "$work/frames.log" |
    sort -n >"$work/periods"
n=$(wc -l <"$work/periods")
[ "$n" -ge 300 ] || fail "only $n frame periods"
pick() { sed -n "$((($1 * (n - 1)) / 100 + 1))p" "$work/periods"; }
printf 'frame period over %d frames: median %.2f ms, 5th percentile %.2f ms, 95th percentile %.2f ms, longest %.1f ms (the pacing asks for 45 ms)\n' \
    "$n" "$(pick 50)" "$(pick 5)" "$(pick 95)" "$(tail -n 1 "$work/periods")"
grep -E 'Maximum resident set size' "$work/time.txt"
