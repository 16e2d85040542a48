#!/bin/bash
# SPDX-License-Identifier: MIT
# The arm64 package's costs under qemu-user beside the native game's, both under Xvfb in a
# window at scale 1 with the same data tree: measure_game.sh on each (30 s of play: its CPU,
# and its frame period against the 45 ms asked), giving the CPU of one game frame; then a
# spraying visit of the default high-score screen in the real game, from the screen's
# first push to its last sprayed dot (seen through the frame clock shim, built for each
# architecture): its real time, beside which the native one is the sum of the lettering's
# waits, and the CPU it takes. The arm64 game runs as `qemu-aarch64-static -L SYSROOT`
# from tests/arm64/sysroot.sh's sysroot; what qemu costs is the emulation's and the
# program's together.
# Usage: qemu_bench.sh ARM64_DEB BUILD_DIR CACHE_DIR [RUNS]   (default: 3 spraying visits)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/lib.sh"
usage="usage: qemu_bench.sh ARM64_DEB BUILD_DIR CACHE_DIR [RUNS]"
deb=$(readlink -f "${1:?$usage}")
build=$(readlink -f "${2:?$usage}")
cache=${3:?$usage}
runs=${4:-3}
data=$build/data/
e2e_setup
qemu=$(command -v qemu-aarch64-static) || fail "no qemu-aarch64-static (qemu-user-static)"
command -v aarch64-linux-gnu-g++ >/dev/null || fail "no aarch64-linux-gnu-g++ (g++-aarch64-linux-gnu)"
sysroot=$work/sysroot
"$here/../tests/arm64/sysroot.sh" "$deb" "$cache" "$sysroot" >"$work/sysroot.log" 2>&1 ||
    fail "no arm64 sysroot: $(cat "$work/sysroot.log")"
# The arm64 game as one command, as measure_game.sh starts a game.
cat >"$work/pyrrhex-arm64" <<EOF
#!/bin/sh
exec "$qemu" -L "$sysroot" "$sysroot/usr/games/pyrrhex" "\$@"
EOF
chmod +x "$work/pyrrhex-arm64"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores; $("$qemu" --version | head -n 1)"

# The frames: measure_game.sh's one run of each, and its play's CPU over its frames.
per_frame() { # LABEL: from measure_game.sh's output on stdin
    tee "$work/$1.txt" | sed "s/^/$1: /"
    awk -v label="$1" '/s of play: CPU/ {
            for (i = 1; i <= NF; i++) { if ($i == "CPU" && $(i + 1) ~ /^[0-9.]+$/) cpu = $(i + 1)
                                        if ($i == "over") frames = $(i + 1) }
        }
        END { if (frames) printf "%s: CPU of one game frame %.2f ms (%.2f s over %d frames)\n",
                                  label, 1000 * cpu / frames, cpu, frames }' "$work/$1.txt"
}
"$here/measure_game.sh" "$build/src/pyrrhex" "$data" 1 1 | per_frame native
SHIM_CXX=aarch64-linux-gnu-g++ "$here/measure_game.sh" "$work/pyrrhex-arm64" "$data" 1 1 |
    per_frame arm64-qemu

# The spraying visits.
g++ -O2 -shared -fPIC $(pkg-config --cflags sdl) -o "$work/shim-native.so" \
    "$here/frame_clock_shim.cpp" -ldl || fail "cannot build the clock shim"
aarch64-linux-gnu-g++ -O2 -shared -fPIC $(pkg-config --cflags sdl) -o "$work/shim-arm64.so" \
    "$here/frame_clock_shim.cpp" -ldl || fail "cannot build the arm64 clock shim"
start_xvfb 1600x1200
export SDL12COMPAT_WINDOW_SCALING=1
cpu_ms() { cat /proc/"$game_pid"/task/*/schedstat | awk '{ ns += $1 } END { printf "%.3f\n", ns / 1e6 }'; }
now_ns() { date +%s%N; }
# spray_visit GAME SHIM: one visit from a fresh home (the default high score); prints the
# visit's real time, its CPU and its dots.
spray_visit() {
    local log=$work/frames.log samples=$work/samples last_dot now deadline
    rm -rf "$work/home" "$log" "$samples"
    mkdir -p "$work/home"
    start_game env HOME="$work/home" PYRRHEX_DATA="$data" SDL_AUDIODRIVER=dummy \
        FRAME_CLOCK_LOG="$log" LD_PRELOAD="$2" "$1"
    find_window
    for _ in $(seq 1200); do grep -q ' W$' "$log" 2>/dev/null && break; sleep 0.05; done
    sleep 1
    title_entry 4 "$data"
    click_at "$entry_x" "$entry_y"
    # Until no dot came for 2 s, with the CPU so far every 50 ms.
    deadline=$((SECONDS + 180))
    while [ "$SECONDS" -lt "$deadline" ]; do
        now=$(now_ns)
        echo "$now $(cpu_ms)" >>"$samples"
        last_dot=$(awk '$2 == "D" { t = $1 } END { print (t == "" ? 0 : t) }' "$log")
        [ "$last_dot" -gt 0 ] && [ $((now - last_dot)) -gt 2000000000 ] && break
        sleep 0.05
    done
    [ "$last_dot" -gt 0 ] || fail "no sprayed dot"
    key Escape
    sleep 1
    key Escape
    wait_for_end 30
    [ "$status" = 0 ] || fail "the game ended with $status"
    # From the screen's first push (the last whole-screen push before the first dot) to the
    # last dot; the CPU between the samples just before each.
    awk -v last="$last_dot" 'NR == FNR { if ($2 == "W" && !dot) open = $1
                                         if ($2 == "D") { dot = 1; dots++ }
                                         next }
        $1 <= open { c0 = $2 } $1 <= last { c1 = $2 }
        END { printf "%.0f %.0f %d\n", (last - open) / 1e6, c1 - c0, dots }' "$log" "$samples"
}
for label in native arm64-qemu; do
    for run in $(seq "$runs"); do
        if [ "$label" = native ]; then
            spray_visit "$build/src/pyrrhex" "$work/shim-native.so"
        else
            spray_visit "$work/pyrrhex-arm64" "$work/shim-arm64.so"
        fi
    done >"$work/spray-$label"
    awk -v label="$label" '{ print label ": spraying visit " NR ": " $1 " ms real, CPU " $2 " ms, " $3 " dots" }
        { real += $1; cpu += $2 }
        END { printf "%s: spraying visit, mean of %d: %.0f ms real, CPU %.0f ms (%.0f %% of a core)\n",
                     label, NR, real / NR, cpu / NR, 100 * cpu / real }' "$work/spray-$label"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
