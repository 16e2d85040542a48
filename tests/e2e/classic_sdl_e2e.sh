#!/bin/bash
# SPDX-License-Identifier: MIT
# The end-to-end screens and the whole visit once more on classic SDL 1.2.15, the SDL 1.2
# apt brings where sdl12-compat is not installed: Debian's libsdl1.2debian (and the libcaca0
# it needs) downloaded with apt-get, unpacked into the build tree without installing it, and
# put before the system's SDL 1.2 with LD_LIBRARY_PATH.
# Usage: classic_sdl_e2e.sh BUILD_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: classic_sdl_e2e.sh BUILD_DIR}" && pwd)
game=$build/src/pyrrhex
data=$build/data
classic=$build/classic-sdl
fail() {
    echo "FAIL: $*"
    exit 1
}

arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
lib=$classic/root/usr/lib/$multiarch
if [ ! -e "$lib/libSDL-1.2.so.0" ]; then
    rm -rf "$classic"
    mkdir -p "$classic/debs"
    (cd "$classic/debs" && apt-get download "libsdl1.2debian:$arch" "libcaca0:$arch") \
        >"$classic/download.log" 2>&1 || fail "apt-get download: $(cat "$classic/download.log")"
    for deb in "$classic"/debs/*.deb; do
        dpkg-deb -x "$deb" "$classic/root" || fail "dpkg-deb -x $deb"
    done
fi
export LD_LIBRARY_PATH=$lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
# The game, and the SDL_image and SDL_mixer it links, take SDL 1.2 from there.
ldd "$game" | grep -q "libSDL-1.2.so.0 => $lib/" || fail "the game does not load classic SDL: $(ldd "$game")"
version=$(dpkg-deb -f "$classic"/debs/libsdl1.2debian_*.deb Version 2>/dev/null)
echo "classic SDL: libsdl1.2debian $version from $lib"

failed=0
run() { # NAME COMMAND...
    local started=$SECONDS
    if "${@:2}" >"$classic/$1.log" 2>&1; then
        echo "$1 on classic SDL: ok ($((SECONDS - started)) s)"
    else
        echo "$1 on classic SDL: FAILED"
        cat "$classic/$1.log"
        failed=1
    fi
}
close_window=$build/tests/e2e/close_window
run title "$here/title_e2e.sh" "$game" "$data"
run options_and_highscore "$here/options_highscore_e2e.sh" "$game" "$data"
run game "$here/game_e2e.sh" "$game" "$data" "$close_window"
run window_close "$here/window_close_e2e.sh" "$game" "$data"
run options_files "$here/options_file_e2e.sh" "$game" "$data"
run whole_visit "$here/whole_visit_e2e.sh" "$build"
run whole_visit_without_sound "$here/whole_visit_e2e.sh" "$build" --disable-sound
[ "$failed" = 0 ] || fail "a run on classic SDL failed"
echo "every end-to-end screen and the whole visit on classic SDL: ok"
