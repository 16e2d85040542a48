#!/bin/bash
# SPDX-License-Identifier: MIT
# Measures the real game under Xvfb, in a window scaled SCALE times (1: 640x480; auto: the
# scale the game chooses itself on a 1920x1080 display, nothing set): the time
# from exec to the title menu's first frame (median of 3 starts); the CPU the idle title
# menu takes over 5 s; then 30 s of play, a wave started by fire and started again every
# 3 s after a miss, nobody catching: the period of its frames (from the time of each
# frame's one push of the dirty rectangles) against the 45 ms the pacing asks for, and the
# CPU those 30 s take, and the peak memory of the run so far; last, the idle title once
# more without sound. CPU is the whole process's, every thread.
# Usage: measure_game.sh GAME_BINARY DATA_ROOT [SCALE] [RUNS]   (default: scale 1, 3 runs)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/lib.sh"
game=$1
data=${2%/}/
scale=${3:-1}
runs=${4:-3}
play_seconds=30
idle_seconds=5
e2e_setup

# SHIM_CXX: the compiler of the game's architecture (the game may run under an emulator).
${SHIM_CXX:-g++} -O2 -shared -fPIC $(pkg-config --cflags sdl) -o "$work/shim.so" "$here/frame_clock_shim.cpp" -ldl ||
    fail "cannot build the clock shim"
if [ "$scale" = auto ]; then
    start_xvfb 1920x1080
    scaling=()
else
    start_xvfb 1600x1200
    scaling=(SDL12COMPAT_WINDOW_SCALING="$scale")
fi
mkdir -p "$work/home"

run_game() { # [GAME_OPTION]
    rm -f "$work/frames.log"
    start_game env HOME="$work/home" PYRRHEX_DATA="$data" SDL_AUDIODRIVER=dummy \
        "${scaling[@]}" FRAME_CLOCK_LOG="$work/frames.log" \
        LD_PRELOAD="$work/shim.so" "$game" "$@"
}
# The game's CPU time so far, in ms, to the nanosecond: the time every live thread has run
# (a thread that has ended is left out: the game's own threads live as long as it does).
cpu_ms() { cat /proc/"$game_pid"/task/*/schedstat | awk '{ ns += $1 } END { printf "%.3f\n", ns / 1e6 }'; }
now_ns() { date +%s%N; }
until_title_frame() {
    for _ in $(seq 400); do
        grep -q ' W$' "$work/frames.log" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "no title frame"
}
# The CPU of the title menu, shown and left alone, in % of a core.
idle_title_cpu() {
    local c0
    sleep 1
    c0=$(cpu_ms)
    sleep "$idle_seconds"
    awk -v a="$c0" -v b="$(cpu_ms)" -v s="$idle_seconds" 'BEGIN { print (b - a) / (10 * s) }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "scale $scale, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# Each start: when the game reached its libraries (L), SDL and its audio were up (the last
# I), the window opened (V) and the title showed its first frame (W), in ms after exec.
for _ in 1 2 3; do
    start=$(now_ns)
    run_game
    until_title_frame
    awk -v t0="$start" '$2 ~ /^[LIVW]$/ { at[$2] = ($1 - t0) / 1e6 }
        $2 == "W" { printf "%.1f %.1f %.1f %.1f\n", at["L"], at["I"], at["V"], at["W"]; exit }' \
        "$work/frames.log"
    kill -TERM "$game_pid"
    wait_for_end 10
done >"$work/starts"
column_median() { awk -v c="$1" '{ print $c }' "$work/starts" | median; }
printf 'scale %s: exec to the first title frame, median of 3: %.1f ms (libraries loaded %.1f, SDL and audio started %.1f, window open %.1f)\n' \
    "$scale" "$(column_median 4)" "$(column_median 1)" "$(column_median 2)" "$(column_median 3)"

for run in $(seq "$runs"); do
    run_game
    find_window
    until_title_frame
    idle=$(idle_title_cpu)
    key Return
    sleep 1
    t0=$(now_ns)
    c0=$(cpu_ms)
    for _ in $(seq $((play_seconds / 3))); do
        key space
        sleep 3
    done
    t1=$(now_ns)
    play=$(awk -v a="$c0" -v b="$(cpu_ms)" 'BEGIN { print (b - a) / 1000 }')
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")
    key Escape
    sleep 1
    key Escape
    wait_for_end 10
    [ "$status" = 0 ] || fail "the game ended with status $status"
    # One-rectangle pushes are the explosion's and the pause's own; a game frame always
    # pushes more than one.
    awk -v t0="$t0" -v t1="$t1" '$2 ~ /^[0-9]+$/ && $2 > 1 && $1 >= t0 && $1 <= t1 {
            if (seen) print ($1 - last) / 1e6; last = $1; seen = 1 }' "$work/frames.log" |
        sort -n >"$work/periods"
    n=$(wc -l <"$work/periods")
    [ "$n" -ge 200 ] || fail "only $n frame periods"
    pick() { sed -n "$((($1 * (n - 1)) / 100 + 1))p" "$work/periods"; }
    printf 'scale %s run %d: idle title CPU %.1f %% of a core; %d s of play: CPU %.2f s, ' \
        "$scale" "$run" "$idle" "$play_seconds" "$play"
    printf 'frame period over %d frames median %.2f ms, 5th percentile %.2f ms, 95th percentile %.2f ms (45 ms asked); peak memory %d kB\n' \
        "$n" "$(pick 50)" "$(pick 5)" "$(pick 95)" "$peak"
done
run_game --disable-sound
until_title_frame
printf 'scale %s: idle title CPU without sound %.1f %% of a core\n' "$scale" "$(idle_title_cpu)"
kill -TERM "$game_pid"
wait_for_end 10
echo "scale $scale, load after: $(cut -d' ' -f1-3 /proc/loadavg)"
