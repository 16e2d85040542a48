#!/bin/bash
# SPDX-License-Identifier: MIT
# The game's music on every target beside the desktop's: the site's (SDL_mixer and libmikmod
# compiled to wasm; in Chromium recorded from the page's audio, in Firefox ESR and WebKit
# from the null sink of a PulseAudio of the run's own), the Windows zip's (under wine, into
# SDL's disk driver) and, for the browser, the other route of modules rendered at build time
# to Ogg Vorbis (openmpt123, then sox) for the browser to decode. The desktop's is Debian's
# SDL_mixer into SDL's disk driver. For each: how the title music sounds beside the
# desktop's, as the correlation of the loudness over time (50 ms windows, best alignment)
# and the level, and beside the title piece played alone by the same player (its first
# 15 s from its first sound, the opening included, where a piece that lost voices to the
# other pieces loaded after it falls silent); for the Ogg route also the bytes a visit
# downloads and the time before a piece can start.
# Usage: web_music.sh SITE_DIR NATIVE_BUILD NODE_DIR [WINDOWS_DIR]
#   SITE_DIR "-" leaves the site out; WINDOWS_DIR (make windows' build-windows) adds the
#   zip; OGG_QUALITY (default 0) is the Ogg route's Vorbis quality.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/lib.sh"
site=-
[ "$1" = - ] || site=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
node_dir=$(cd "$3" && pwd)
windir=""
[ $# -ge 4 ] && windir=$(cd "$4" && pwd)
quality=${OGG_QUALITY:-0}
data=$native/data
e2e_setup
title=$(sed -n 's/.*title_music_name = "music\/\([^"]*\)\..*/\1/p' "$here/../src/media/asset_names.h")
# record NAME COMMAND...: runs the game with its audio into $work/NAME.raw through SDL's disk
# driver, leaves it at its title for 22 s and closes it.
record() {
    local name=$1
    shift
    start_game env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$name.raw" "$@"
    find_window
    sleep 22
    key Escape
    wait_for_end 30
    [ -s "$work/$name.raw" ] || fail "no sound from $name"
}

# The title piece as openmpt123 renders it, which tells the rate of each disk recording.
cp "$data/music/$title".* "$work/"
openmpt123 --quiet --render --samplerate 22050 --no-float "$work/$title".* >/dev/null 2>&1 ||
    fail "openmpt123 could not render $title"
sox "$work/$title".*.wav -t raw -e signed -b 16 -c 1 -r 22050 "$work/openmpt-title.raw" ||
    fail "sox: $title"

# The title piece alone, as the game's player plays it (SDL_mixer and libmikmod, the mixer's
# own output at 22050 Hz, music at full volume).
[ -x "$native/bench/music_alone" ] || fail "no $native/bench/music_alone: build the native tree"
"$native/bench/music_alone" "$data/music/$title".* 20 "$work/alone-title.raw" 2>/dev/null ||
    fail "music_alone could not play $title"

if [ "$site" != - ]; then
    # The Ogg route, as a build would make it.
    mkdir -p "$work/ogg"
    for module in "$data"/music/*; do
        name=$(basename "$module")
        cp "$module" "$work/ogg/$name"
        openmpt123 --quiet --render --samplerate 22050 --no-float "$work/ogg/$name" >/dev/null 2>&1 ||
            fail "openmpt123 could not render $name"
        sox "$work/ogg/$name.wav" -C "$quality" "$work/ogg/${name%.*}.ogg" || fail "sox: $name"
        rm "$work/ogg/$name.wav" "$work/ogg/$name"
    done
    # The title music rendered so, back to samples for the comparison.
    sox "$work/ogg/$title.ogg" -t raw -e signed -b 16 -c 1 -r 22050 "$work/ogg-title.raw"
fi

# The desktop's title music: Debian's SDL_mixer (its module player is libmikmod), the effects
# silent, the music at full volume.
start_xvfb 800x600
mkdir -p "$work/home"
printf 'music=8\neffects=0\n' >"$work/home/.pyrrhex"
record desktop HOME="$work/home" PYRRHEX_DATA="$data/" "$native/src/pyrrhex"

if [ -n "$windir" ]; then
    # The zip's, under wine, its options file in the prefix's %APPDATA%\Pyrrhex\ set so for
    # the run and put back after it.
    folder=$(ls -d "$windir"/Pyrrhex-*-win64/ | head -n 1)
    [ -n "$folder" ] || fail "no Windows folder in $windir"
    export WINEDEBUG=-all WINEPREFIX="$windir/game/wine"
    [ -d "$WINEPREFIX/drive_c" ] || { wineboot -i && wineserver -w; }
    appdata=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming | grep -v /Public/ | head -n 1)
    [ -n "$appdata" ] || fail "no AppData in the wine prefix"
    options="$appdata/Pyrrhex/.pyrrhex"
    mkdir -p "$appdata/Pyrrhex"
    [ -f "$options" ] && cp "$options" "$work/options.kept"
    printf 'music=8\neffects=0\n' >"$options"
    wineserver -w
    wineserver -p10
    # SDL's disk driver runs in real time under wine with that delay.
    record zip SDL_DISKAUDIODELAY=11 wine "${folder}pyrrhex.exe"
    if [ -f "$work/options.kept" ]; then cp "$work/options.kept" "$options"; else rm -f "$options"; fi
fi

# Firefox and WebKit play the site to a sound server of the run's own, recorded there.
[ "$site" != - ] && start_pulse
cp "$here/web_music.mjs" "$here/loudness.mjs" "$here/../tests/web/site.mjs" \
   "$here/../tests/web/webdriver.mjs" "$here/../tests/web/sound_sink.mjs" "$node_dir/"
node "$node_dir/web_music.mjs" "$site" "$work" "$title" "$data"
