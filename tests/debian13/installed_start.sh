#!/bin/bash
# SPDX-License-Identifier: MIT
# A package installed with apt-get and started from / (as root, on the system it checks):
# the command line's usage, then the game on SDL's dummy drivers with nothing in its
# environment but a fresh home, closed as a desktop closes it and ending in order; then
# purged. Run inside the Debian 13 system for its own build's package and for Debian 12's.
# Usage: installed_start.sh PACKAGE.deb
set -u
. "$(dirname "$0")/../e2e/lib.sh"
deb=$(readlink -f "${1:?usage: installed_start.sh PACKAGE.deb}")
e2e_setup
[ "$(id -u)" = 0 ] || fail "installs system-wide: run as root"
[ -f "$deb" ] || fail "no $deb"

install_package "$deb"
cd / || fail "no /"
ldd /usr/games/pyrrhex | grep -q 'not found' && fail "unresolved libraries: $(ldd /usr/games/pyrrhex)"

env -i /usr/games/pyrrhex --help >"$work/help.txt" 2>&1 ||
    fail "pyrrhex --help ended with $?: $(cat "$work/help.txt")"
grep -q '^Usage: /usr/games/pyrrhex ' "$work/help.txt" && grep -q -- '--disable-sound' "$work/help.txt" ||
    fail "pyrrhex --help printed no usage: $(cat "$work/help.txt")"

mkdir -p "$work/home"
start_game env -i HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy /usr/games/pyrrhex
close_when_sdl_up /usr/games/pyrrhex || fail "the installed game did not start SDL"
wait_for_end 20
[ "$status" = 0 ] || fail "the installed game ended with $status"
grep -q Error "$work/err.txt" && fail "the installed game reported an error"
grep -q '^highscore=' "$work/home/.pyrrhex" || fail "the installed game wrote no options file"

purge_package
[ -e /usr/games/pyrrhex ] && fail "/usr/games/pyrrhex is left after the purge"
echo "$(basename "$deb"): installed with apt-get, its usage shown and an orderly end from /, purged: ok"
