#!/bin/bash
# SPDX-License-Identifier: MIT
# Spraying the default high-score screen in a real X window under Xvfb, scaled SCALE times
# (1: 640x480): the real time it takes beside the sum of the waits the lettering asks for,
# without sound and with it, and the CPU from start-up to leaving the screen. Presented the
# game's own way; with RENDERERS=all also each way SDL can present it: its default renderer
# (OpenGL, here Mesa's llvmpipe), its software renderer (whose window surface SDL still
# backs with an OpenGL texture on X11), and the software renderer straight to X11 shared
# memory, each plain and hurried.
# Usage: bench/spray_under_xvfb.sh [BUILD_DIR] [RUNS] [SCALE]   (default: build, 3 runs, 1;
# SCALE auto: what the game chooses on 1920x1080)
# With PROFILE=callgrind or PROFILE=perf, one extra plain run without sound is profiled
# and its top functions are printed.
set -u
build=${1:-build}
runs=${2:-3}
scale=${3:-1}
timing=$build/bench/spray_timing
[ -x "$timing" ] || { echo "no $timing: build the benchmarks first"; exit 1; }
. "$(dirname "$0")/../tests/e2e/lib.sh"
e2e_setup
# auto: the scale the game chooses itself on a 1920x1080 display, nothing set.
if [ "$scale" = auto ]; then
    start_xvfb 1920x1080
else
    start_xvfb 1600x1200
    export SDL12COMPAT_WINDOW_SCALING=$scale
fi
export SDL_AUDIODRIVER=dummy HOME=$work

# The X server's own CPU time in milliseconds: what the pushes cost it, out of our sight.
xvfb_cpu_ms() {
    local ticks
    ticks=$(awk '{print $14 + $15}' "/proc/$xvfb_pid/stat")
    echo $((ticks * 1000 / $(getconf CLK_TCK)))
}

echo "scale $scale, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
renderers=game
rows=("--disable-sound" "")
if [ "${RENDERERS:-}" = all ]; then
    renderers="game opengl software software-x11"
    rows=("--disable-sound" "" "--disable-sound --hurry" "--hurry")
fi
for renderer in $renderers; do
    case $renderer in
    game) with=(env) ;;
    opengl) with=(env SDL_RENDER_DRIVER=opengl) ;;
    software) with=(env SDL_RENDER_DRIVER=software) ;;
    software-x11) with=(env SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0) ;;
    esac
    for args in "${rows[@]}"; do
        for _ in $(seq "$runs"); do
            before=$(xvfb_cpu_ms)
            # shellcheck disable=SC2086
            line=$("${with[@]}" "$timing" $args 2>/dev/null)
            echo "scale $scale, $renderer: $line; Xvfb CPU $(( $(xvfb_cpu_ms) - before )) ms for the whole run"
        done
    done
done
# A visit left only after 30 s: the face risen and the screen idle for most of it.
line=$("$timing" --disable-sound --stay 30 2>/dev/null)
echo "scale $scale, a visit left at 30 s: $line"
echo "scale $scale, load after: $(cut -d' ' -f1-3 /proc/loadavg)"

case "${PROFILE:-}" in
callgrind)
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$timing" --disable-sound \
        >/dev/null 2>&1
    callgrind_annotate --inclusive=yes "$work/callgrind.out" 2>/dev/null | head -n 40
    ;;
perf)
    perf record -g -o "$work/perf.data" "$timing" --disable-sound >/dev/null 2>&1
    perf report -i "$work/perf.data" --no-children --sort comm,dso -g none --stdio 2>/dev/null |
        grep -v -e "^#" -e "^$" | head -n 40
    ;;
esac
