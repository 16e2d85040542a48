#!/bin/bash
# SPDX-License-Identifier: MIT
# The install: into a prefix and, staged, through DESTDIR, with Debian's games layout; the
# installed game then runs from another directory with no PYRRHEX_DATA, loads its assets
# from the installed tree (the path in an error names it), and PYRRHEX_DATA still wins.
# Usage: install_test.sh BUILD_DIR BUILT_GAME
set -u
. "$(dirname "$0")/../e2e/lib.sh"
build=$1
built_game=$2
e2e_setup

# run_installed BINARY [NAME=VALUE...]: runs the game from an empty directory with nothing
# in its environment but a fresh HOME, the headless SDL drivers and the NAME=VALUE given,
# and closes its window once it is up. Sets status, err and home.
run_installed() {
    local binary=$1
    shift
    home=$(mktemp -d "$work/home-XXXXXX")
    mkdir -p "$work/elsewhere"
    cd "$work/elsewhere" || fail "no directory to start from"
    start_game env -i HOME="$home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@" "$binary"
    cd - >/dev/null || fail "cannot go back"
    close_when_sdl_up "$binary"
    wait_for_end 20
    err=$(cat "$work/err.txt")
}

# The layout under a prefix, as installed at root (the DESTDIR staging area or the prefix).
check_layout() {
    local root=$1
    [ -x "$root/games/pyrrhex" ] || fail "no games/pyrrhex under $root"
    for f in images/icon.png images/title/title.png sounds/select.wav music/bizjung.it; do
        [ -f "$root/share/games/pyrrhex/$f" ] || fail "no share/games/pyrrhex/$f under $root"
    done
    [ -e "$root/share/games/pyrrhex/.generated" ] && fail "the build's stamp file was installed"
    cmp -s "$root/share/applications/pyrrhex.desktop" \
        "$(dirname "$0")/../../packaging/pyrrhex.desktop" || fail "desktop entry"
    ls "$root"/share/metainfo/*.metainfo.xml >/dev/null 2>&1 || fail "no AppStream metainfo"
    [ -f "$root/share/man/man6/pyrrhex.6" ] || fail "no manual page in man6"
    for s in 16 24 32 48 64 128 256; do
        icon="$root/share/icons/hicolor/${s}x${s}/apps/pyrrhex.png"
        [ "$(identify -format '%w %h' "$icon" 2>/dev/null)" = "$s $s" ] ||
            fail "icon ${s}x${s} missing or of the wrong size"
    done
}

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$work/install.log")"
check_layout "$work/prefix"
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >"$work/stage.log" 2>&1 ||
    fail "cmake --install with DESTDIR: $(cat "$work/stage.log")"
check_layout "$work/stage/usr"

missing_options="Warning: I could not open the options file for read:"
for root in "$work/prefix" "$work/stage/usr"; do
    run_installed "$root/games/pyrrhex"
    [ "$status" = 0 ] || fail "installed game under $root ended with $status: $err"
    grep -q '^highscore=500$' "$home/.pyrrhex" || fail "no options file written"
    grep -q "Error" <<<"$err" && fail "installed game under $root: $err"
    grep -q "$missing_options" <<<"$err" || fail "no warning about the first run: $err"

    # The assets come from the installed tree, named by their full path.
    exit_png=share/games/pyrrhex/images/title/exit.png
    mv "$root/$exit_png" "$work/exit.png"
    run_installed "$root/games/pyrrhex"
    [ "$status" = 1 ] || fail "a missing installed picture was not fatal ($status)"
    grep -qF "$(realpath "$root")/$exit_png" <<<"$err" || fail "the error names another path: $err"
    # PYRRHEX_DATA overrides the installed tree.
    run_installed "$root/games/pyrrhex" PYRRHEX_DATA="$build/data"
    [ "$status" = 0 ] || fail "PYRRHEX_DATA did not override the installed tree ($status): $err"
    mv "$work/exit.png" "$root/$exit_png"
done

# A build that is not installed runs from its own tree, from any directory.
run_installed "$built_game"
[ "$status" = 0 ] || fail "the build tree's game ended with $status: $err"
grep -q '^highscore=500$' "$home/.pyrrhex" || fail "no options file written by the build's game"
echo "install into a prefix and through DESTDIR: ok"
