#!/bin/bash
# SPDX-License-Identifier: MIT
# The two ways the browser can play the game's music, side by side: the modules played by
# SDL_mixer and libmodplug compiled to wasm (what the site ships), and the modules rendered
# at build time to Ogg Vorbis (openmpt123, then sox) for the browser to decode. For each:
# the bytes a visit downloads, the time before a piece can start, and how the title music
# sounds beside the desktop's own output (Debian's SDL_mixer into SDL's disk driver): the
# correlation of the loudness over time (50 ms windows, best alignment) and the level.
# Usage: web_music.sh SITE_DIR NATIVE_BUILD NODE_DIR [OGG_QUALITY]   (quality default 0)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/lib.sh"
site=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
node_dir=$(cd "$3" && pwd)
quality=${4:-0}
data=$native/data
e2e_setup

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
title=$(sed -n 's/.*title_music_name = "music\/\([^"]*\)\..*/\1/p' "$here/../src/media/asset_names.h")
sox "$work/ogg/$title.ogg" -t raw -e signed -b 16 -c 1 -r 22050 "$work/ogg-title.raw"

# The desktop's title music: Debian's SDL_mixer (its module player is libmikmod) into SDL's
# disk driver, the effects silent, the music at full volume.
start_xvfb 800x600
mkdir -p "$work/home"
printf 'music=8\neffects=0\n' >"$work/home/.pyrrhex"
start_game env HOME="$work/home" PYRRHEX_DATA="$data/" SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$work/desktop.raw" "$native/src/pyrrhex"
find_window
sleep 22
key Escape
wait_for_end 20

cp "$here/web_music.mjs" "$here/../tests/web/site.mjs" "$node_dir/"
node "$node_dir/web_music.mjs" "$site" "$work" "$title" "$data"
