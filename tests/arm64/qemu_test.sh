#!/bin/bash
# SPDX-License-Identifier: MIT
# The arm64 package run under qemu-user on this machine, beside the native game: an arm64
# Debian sysroot with the package's dependencies and the package unpacked into it
# (tests/arm64/sysroot.sh, its packages kept in CACHE_DIR), each program
# run as `qemu-aarch64-static -L SYSROOT` (no binfmt_misc needed). Its --help equals the
# native game's; on SDL's dummy drivers it starts and, closed as a desktop closes it,
# ends in order with its options file written; under Xvfb its title equals the native
# game's pixel for pixel, and a short game (Return, a wave started by Space, Escape back to
# the title, Escape) ends in order; each with Debian 12's libraries and with Debian 13's.
# Nothing of arm64 is installed on the machine.
# Usage: qemu_test.sh ARM64_DEB NATIVE_GAME NATIVE_DATA CACHE_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
usage="usage: qemu_test.sh ARM64_DEB NATIVE_GAME NATIVE_DATA CACHE_DIR"
deb=$(readlink -f "${1:?$usage}")
native=$(readlink -f "${2:?$usage}")
native_data=$(readlink -f "${3:?$usage}")/
cache=${4:?$usage}
e2e_setup
[ -f "$deb" ] || fail "no $deb"
qemu=$(command -v qemu-aarch64-static) || fail "no qemu-aarch64-static (qemu-user-static)"

cd / || fail "no /"
(exec -a /usr/games/pyrrhex "$native" --help) >"$work/native-help.txt" 2>&1 ||
    fail "native pyrrhex --help ended with $?"
start_xvfb 800x600
img=$native_data/images
native_title "$native" "$native_data"
[ "$status" = 0 ] || fail "the native game ended with $status"

# The package on Debian 12's libraries and on Debian 13's.
for release in bookworm trixie; do
    sysroot=$work/sysroot-$release
    "$here/sysroot.sh" "$deb" "$cache" "$sysroot" "$release" >"$work/sysroot.log" 2>&1 ||
        fail "no arm64 sysroot: $(cat "$work/sysroot.log")"
    game=$sysroot/usr/games/pyrrhex
    file -b "$game" | grep -q 'ARM aarch64' || fail "$game is no arm64 program: $(file -b "$game")"
    # arm ARG...: the package's game under qemu, as /usr/games/pyrrhex.
    arm() { "$qemu" -L "$sysroot" -0 /usr/games/pyrrhex "$game" "$@"; }

    arm --help >"$work/arm-help.txt" 2>&1 || fail "arm64 pyrrhex --help ended with $?: $(cat "$work/arm-help.txt")"
    diff -u "$work/native-help.txt" "$work/arm-help.txt" >"$work/help.diff" ||
        fail "arm64 --help differs from the native one: $(cat "$work/help.diff")"
    echo "$release arm64 --help equals the native game's ($(wc -l <"$work/arm-help.txt") lines)"

    # On the dummy drivers: SDL takes SIGTERM over as it starts, which qemu's log of the
    # guest's system calls shows (on its standard error, which no buffer holds back, among
    # the game's own lines); the signal then is the desktop's close.
    rm -rf "$work/dummy-home"
    mkdir -p "$work/dummy-home"
    start_game env -i HOME="$work/dummy-home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$qemu" -L "$sysroot" -strace "$game"
    for _ in $(seq 600); do
        grep -a -q 'rt_sigaction(SIGTERM,0x' "$work/err.txt" 2>/dev/null && break
        # An ended game stays a zombie until it is waited for.
        [ "$(awk '{ print $3 }' "/proc/$game_pid/stat" 2>/dev/null)" = S ] ||
            [ "$(awk '{ print $3 }' "/proc/$game_pid/stat" 2>/dev/null)" = R ] || break
        sleep 0.1
    done
    grep -a -q 'rt_sigaction(SIGTERM,0x' "$work/err.txt" || {
        wait_for_end 1
        tail -n 20 "$work/err.txt"
        fail "the arm64 game never started SDL (ended with $status)"
    }
    kill -TERM "$game_pid"
    wait_for_end 60
    [ "$status" = 0 ] || fail "the arm64 game on the dummy drivers ended with $status"
    # The game's own lines: qemu's log of each system call and signal taken out.
    LC_ALL=C grep -a -v '^--- ' "$work/err.txt" |
        LC_ALL=C sed -E 's/^[0-9]+ [a-z0-9_]+\([^)]*\)//; /^ = /d' >"$work/game-err.txt"
    grep -q Error "$work/game-err.txt" && fail "the arm64 game reported an error: $(cat "$work/game-err.txt")"
    grep -q '^highscore=' "$work/dummy-home/.pyrrhex" || fail "the arm64 game wrote no options file"
    echo "$release arm64 on the dummy drivers: started and ended in order"

    # Under Xvfb: the arm64 title compared with the native one pixel for pixel.
    rm -rf "$work/home"
    mkdir -p "$work/home"
    start_game env HOME="$work/home" SDL_AUDIODRIVER=dummy "$qemu" -L "$sysroot" "$game"
    find_window
    until_shown on_title || fail "the arm64 title is not on screen"
    sleep 0.5
    shot || fail "no shot of the arm64 title"
    differing=$(compare -metric AE "$work/native-title.png" "$work/shot.png" null: 2>&1)
    [ "$differing" = 0 ] || fail "the arm64 title differs from the native one in $differing pixels"
    echo "$release arm64 title under Xvfb: equal to the native one pixel for pixel"

    # A short game: the playfield after Return, a bomb below the bomber after Space, the title
    # again after Escape, and Escape there ends the game in order.
    key Return
    until_shown shows_part "$img/game/background.png" 40 140 160 200 ||
        fail "no playfield after Return"
    key space
    sleep 2
    shot || fail "no shot of the wave"
    convert "$img/game/background.png" -crop 32x285+576+131 +repage "$work/strip.png"
    convert "$work/shot.png" -crop 32x285+576+131 +repage "$work/strip-now.png"
    changed=$(compare -metric AE -fuzz 8% "$work/strip.png" "$work/strip-now.png" null: 2>&1)
    [ "${changed%% *}" -gt 0 ] 2>/dev/null || fail "no bomb below the bomber after Space"
    key Escape
    until_shown on_title || fail "Escape did not lead back to the title"
    key Escape
    wait_for_end 60
    [ "$status" = 0 ] || fail "the arm64 game ended with $status after Escape on the title"
    grep -q '^highscore=' "$work/home/.pyrrhex" || fail "the arm64 game wrote no options file"
    echo "$release arm64 under qemu: --help, the dummy drivers, the title and a short game: ok"
done
