#!/bin/bash
# SPDX-License-Identifier: MIT
# The Debian package on the machine itself, as root: installed with apt-get from the file,
# it holds exactly what the install of its own build makes under /usr (with the copyright
# and the changelog), its game starts from / with no environment but a display and a
# home, finds its installed data and goes from the title menu into a game and the options
# screen; purged again, nothing of it is left but the player's ~/.pyrrhex.
# Usage: deb_test.sh DEB_DIR   (the directory `make deb` built the package in)
set -u
. "$(dirname "$0")/../e2e/lib.sh"
deb_dir=$(cd "${1:?usage: deb_test.sh DEB_DIR}" && pwd)
e2e_setup
[ "$(id -u)" = 0 ] || fail "installs system-wide: run as root"
dpkg-query -W -f='${Status}' pyrrhex 2>/dev/null | grep -q 'ok installed' &&
    fail "pyrrhex is installed already: this test installs and purges a package of its own"

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
cd "$deb_dir" || fail "no $deb_dir"
debs=(pyrrhex_*_"$arch".deb)
[ "${#debs[@]}" = 1 ] && [ -f "${debs[0]}" ] || fail "not one pyrrhex_*_$arch.deb in $deb_dir"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
echo "$deb: $(stat -c %s "$deb") bytes, Installed-Size $(dpkg-deb -f "$deb" Installed-Size) KiB"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl-image1.2 libsdl-mixer1.2 libstdc++6; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib, a library the game links"
done

# What of ours the system holds, before and after: anything named after the game.
ours() {
    find /usr /etc /var /opt -xdev \( -path /usr/local -o -path /var/tmp \) -prune -o \
        -name '*pyrrhex*' -print 2>/dev/null | sort
}
ours >"$work/before.txt"

# A failure on the way still takes the package off the machine.
install_package "./$deb"
cd / || fail "no /"

# The package holds what the install of its own build lays out under /usr, the manual
# page compressed, and the copyright and the changelog; nothing more, nothing less.
build=$(ls -d "$deb_dir/pyrrhex-${version%-*}"/obj-*/ 2>/dev/null | head -n 1)
[ -n "$build" ] || fail "no build tree of the package under $deb_dir/pyrrhex-${version%-*}"
DESTDIR="$work/layout" cmake --install "$build" --prefix /usr >"$work/layout.log" 2>&1 ||
    fail "cmake --install of the package's build: $(cat "$work/layout.log")"
{
    (cd "$work/layout" && find . ! -type d) | sed -e 's|^\.||' -e 's|/man6/pyrrhex\.6$|&.gz|'
    printf '%s\n' /usr/share/doc/pyrrhex/copyright /usr/share/doc/pyrrhex/changelog.gz
} | sort >"$work/expected.txt"
dpkg -L pyrrhex | while read -r p; do [ -d "$p" ] || echo "$p"; done | sort >"$work/listed.txt"
diff "$work/expected.txt" "$work/listed.txt" >"$work/layout.diff" ||
    fail "dpkg -L differs from the install layout (< install only, > package only):
$(cat "$work/layout.diff")"
for p in /usr/games/pyrrhex /usr/share/games/pyrrhex/images/title/title.png \
    /usr/share/games/pyrrhex/sounds/select.wav /usr/share/games/pyrrhex/music/bizjung.it \
    /usr/share/applications/pyrrhex.desktop /usr/share/icons/hicolor/48x48/apps/pyrrhex.png \
    /usr/share/man/man6/pyrrhex.6.gz /usr/share/doc/pyrrhex/copyright; do
    grep -qx "$p" "$work/listed.txt" || fail "the package lacks $p"
done
ls /usr/share/metainfo/*.metainfo.xml >/dev/null 2>&1 || fail "no metainfo installed"
[ -x /usr/games/pyrrhex ] || fail "/usr/games/pyrrhex is not executable"
head -n 1 /usr/share/doc/pyrrhex/copyright |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
ldd /usr/games/pyrrhex | grep -q 'not found' && fail "unresolved libraries: $(ldd /usr/games/pyrrhex)"

# The installed game, from /, with nothing set but its display and a fresh home.
img=/usr/share/games/pyrrhex/images
home="$work/home"
mkdir -p "$home"
start_xvfb 800x600
start_game env -i HOME="$home" DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy /usr/games/pyrrhex
find_window
until_shown on_title || fail "no title menu"
key Return
until_shown on_game || fail "the one-player game did not open"
key Escape
until_shown on_title || fail "Escape did not lead back from the game to the title"
title_entry 3 /usr/share/games/pyrrhex
click_at "$entry_x" "$entry_y"
until_shown on_options || fail "the options screen did not open"
key Escape
until_shown on_title || fail "Escape did not leave the options screen"
key Escape
wait_for_end 10
[ "$status" = 0 ] || fail "the installed game ended with $status"
grep -q Error "$work/err.txt" && fail "the installed game reported an error"
grep -q '^highscore=' "$home/.pyrrhex" || fail "the installed game wrote no options file"

# Purged, nothing of the package is left: not a file it listed, not its directories, not
# its dpkg records, nothing named after it; the player's options file stays theirs.
purge_package
dpkg-query -W pyrrhex >/dev/null 2>&1 &&
    fail "dpkg still knows pyrrhex after the purge: $(dpkg-query -W -f='${Status}' pyrrhex)"
while read -r p; do
    [ -e "$p" ] || [ -L "$p" ] && fail "left after the purge: $p"
done <"$work/listed.txt"
ours >"$work/after.txt"
left=$(comm -13 "$work/before.txt" "$work/after.txt")
[ -z "$left" ] || fail "left after the purge: $left"
[ "$(ls -A "$home")" = .pyrrhex ] || fail "the home holds more than .pyrrhex: $(ls -A "$home")"
echo "the package installed with apt-get, played from / and purged: ok"
