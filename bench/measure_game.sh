#!/bin/bash
# Measures a real game under Xvfb: the period of its frames (from the time of each frame's
# one push of the dirty rectangles, over at least 300 frames) against the 45 ms the pacing
# asks for, and the peak memory of the whole run from /usr/bin/time -v. The game starts from
# the title menu, waits for fire for a while, then plays a wave that nobody catches.
# Usage: measure_game.sh GAME_BINARY DATA_ROOT [SECONDS]
set -u
game=$1
data=${2%/}/
seconds=${3:-20}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/pyrrhex-measure-XXXXXX)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

g++ -O2 -shared -fPIC $(pkg-config --cflags sdl) -o "$work/shim.so" "$here/frame_clock_shim.cpp" -ldl ||
    fail "cannot build the clock shim"

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n 1 "$work/display")
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

mkdir -p "$work/home"
HOME="$work/home" PYRRHEX_DATA="$data" SDL_AUDIODRIVER=dummy FRAME_CLOCK_LOG="$work/frames.log" \
    LD_PRELOAD="$work/shim.so" /usr/bin/time -v -o "$work/time.txt" "$game" \
    >"$work/out.txt" 2>"$work/err.txt" &
runner=$!
window=$(timeout 20 xdotool search --sync --name '^Pyrrhex$' | head -n 1)
[ -n "$window" ] || fail "no Pyrrhex window"
sleep 2
xdotool key --window "$window" Return
sleep $((seconds / 2))
xdotool key --window "$window" space
sleep $((seconds - seconds / 2))
xdotool key --window "$window" Escape
sleep 1
xdotool key --window "$window" Escape
wait "$runner" || fail "the game ended with status $?: $(cat "$work/err.txt")"

# One-rectangle pushes are the explosion's and the pause's own (SDL_UpdateRect goes through
# SDL_UpdateRects); a game frame always pushes more than one.
awk '$2 > 1 { if (seen) print ($1 - last) / 1e6; last = $1; seen = 1 }' "$work/frames.log" |
    sort -n >"$work/periods"
n=$(wc -l <"$work/periods")
[ "$n" -ge 300 ] || fail "only $n frame periods"
pick() { sed -n "$(( ($1 * (n - 1)) / 100 + 1 ))p" "$work/periods"; }
printf 'frame period over %d frames: median %.2f ms, 5th percentile %.2f ms, 95th percentile %.2f ms, longest %.1f ms (the pacing asks for 45 ms)\n' \
    "$n" "$(pick 50)" "$(pick 5)" "$(pick 95)" "$(tail -n 1 "$work/periods")"
grep -E 'Maximum resident set size' "$work/time.txt"
