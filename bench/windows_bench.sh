#!/bin/bash
# SPDX-License-Identifier: MIT
# Measures the Windows game under wine and Xvfb: the zip's size and what is in it; the time
# from starting pyrrhex.exe to its title on screen with a wine server already running
# (median of 5); the frame period during waves (wave_timing.exe) and the spraying of the
# default high-score screen beside its waits (spray_timing.exe), each with sound (SDL's
# disk driver, in real time) and without; and, unless CLEAN_BUILD=0, a clean cross build
# (libraries from their sources, the game, the zip) with 2 jobs.
# Usage: windows_bench.sh NATIVE_BUILD WINDOWS_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/lib.sh"
native=$(cd "$1" && pwd)
windir=$(cd "$2" && pwd)
e2e_setup
export WINEDEBUG=-all WINEPREFIX="$windir/game/wine"

"$here/../scripts/build-windows.sh" "$native" "$windir" "$(nproc)" >/dev/null
zip=$(ls "$windir"/Pyrrhex-*-win64.zip | head -n 1)
folder=${zip%.zip}
echo "zip: $(basename "$zip") $(wc -c <"$zip") bytes ($(awk -v b="$(wc -c <"$zip")" 'BEGIN { printf "%.2f", b / 1048576 }') MB)"
(cd "$folder" && for f in pyrrhex.exe SDL.dll SDL_mixer.dll; do printf '  %s %d bytes\n' "$f" "$(wc -c <"$f")"; done
    printf '  data/ %d bytes\n' "$(du -sb data | cut -f1)")

[ -d "$WINEPREFIX/drive_c" ] || { wineboot -i && wineserver -w; }
start_xvfb 800x600
wineserver -w
wineserver -p10
cp -r "$folder" "$work/game"
cp "$windir/game/bench/wave_timing.exe" "$windir/game/bench/spray_timing.exe" "$work/game/"
cd "$work" || exit 1
img="$work/game/data/images"
audio=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" SDL_DISKAUDIODELAY=11)

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# One start more than measured: the first loads wine's own libraries from the disk.
for run in 0 1 2 3 4 5; do
    t0=$(now_ms)
    start_game env "${audio[@]}" wine "$work/game/pyrrhex.exe"
    window=""
    for _ in $(seq 400); do
        window=$(xdotool search --name '^Pyrrhex$' 2>/dev/null | head -n 1)
        [ -n "$window" ] && shot 2>/dev/null && on_title && break
        sleep 0.02
    done
    t1=$(now_ms)
    [ "$run" = 0 ] || echo $((t1 - t0))
    xdotool windowfocus --sync "$window" 2>/dev/null
    key Escape
    wait_for_end 15
done >"$work/starts"
printf 'start to title under wine, running wine server: median of 5 %d ms (each: %s ms)\n' \
    "$(sort -n "$work/starts" | sed -n 3p)" "$(tr '\n' ' ' <"$work/starts")"

for sound in "" --disable-sound; do
    env "${audio[@]}" wine "$work/game/wave_timing.exe" $sound | tr -d '\r'
done
for sound in --disable-sound ""; do
    env "${audio[@]}" wine "$work/game/spray_timing.exe" $sound | tr -d '\r'
done

if [ "${CLEAN_BUILD:-1}" != 0 ]; then
    t0=$(now_ms)
    "$here/../scripts/build-windows.sh" "$native" "$work/clean" 2 >"$work/clean.log" 2>&1 ||
        { cat "$work/clean.log"; fail "the clean cross build failed"; }
    t1=$(now_ms)
    echo "clean cross build with 2 jobs (sources fetched, libraries, game, zip): $(((t1 - t0) / 1000)) s"
fi
