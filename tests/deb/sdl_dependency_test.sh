#!/bin/bash
# SPDX-License-Identifier: MIT
# Which SDL 1.2 apt brings with the package, shown by apt-get -s without touching the
# machine: against an empty dpkg status (a machine with nothing installed) the install
# brings sdl12-compat (libsdl1.2-compat-shim) and not the classic libsdl1.2debian; against
# the status of a machine that has the classic one (and all it needs), it keeps that one.
# Usage: sdl_dependency_test.sh DEB_DIR
set -u
deb_dir=$(cd "${1:?usage: sdl_dependency_test.sh DEB_DIR}" && pwd)
work=$(mktemp -d /tmp/pyrrhex-deps-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
arch=$(dpkg --print-architecture)
debs=("$deb_dir"/pyrrhex_*_"$arch".deb)
[ -f "${debs[0]}" ] || fail "no pyrrhex_*_$arch.deb in $deb_dir"
echo "Depends: $(dpkg-deb -f "${debs[0]}" Depends)"

# simulate STATUS: what apt-get would install and remove for the package, one line each.
simulate() {
    apt-get -s -q -o Dir::State::status="$1" -o Debug::NoLocking=1 install "${debs[0]}" \
        >"$work/apt.log" 2>&1 || fail "apt-get -s: $(cat "$work/apt.log")"
    grep -E '^(Inst|Remv) ' "$work/apt.log" | awk '{ print $1, $2 }'
}

: >"$work/empty"
simulate "$work/empty" >"$work/fresh.txt"
grep -qx 'Inst libsdl1.2-compat-shim' "$work/fresh.txt" ||
    fail "on a machine with nothing installed the package does not bring sdl12-compat:
$(cat "$work/fresh.txt")"
grep -qx 'Inst libsdl1.2debian' "$work/fresh.txt" &&
    fail "on a machine with nothing installed the package brings the classic SDL 1.2"
echo "nothing installed: apt brings libsdl1.2-compat-shim, not libsdl1.2debian"

# A machine with the classic SDL 1.2: every package apt would install for it on a bare
# machine, in a dpkg status of their own records marked installed.
apt-get -s -q -o Dir::State::status="$work/empty" -o Debug::NoLocking=1 install libsdl1.2debian \
    >"$work/classic.log" 2>&1 || fail "apt-get -s libsdl1.2debian: $(cat "$work/classic.log")"
for p in $(awk '/^Inst / { print $2 }' "$work/classic.log"); do
    apt-cache show --no-all-versions "$p" | sed '/^$/d; 1a Status: install ok installed'
    echo
done >"$work/classic-status"
grep -q '^Package: libsdl1.2debian$' "$work/classic-status" ||
    fail "no status record for libsdl1.2debian"
simulate "$work/classic-status" >"$work/classic.txt"
grep -Eqx '(Inst|Remv) libsdl1.2(debian|-compat-shim)' "$work/classic.txt" &&
    fail "on a machine with the classic SDL 1.2 the package changes it:
$(grep -i sdl1.2 "$work/classic.txt")"
echo "classic SDL 1.2 installed: apt keeps it"
