#!/bin/bash
# SPDX-License-Identifier: MIT
# The release rebuilt bit for bit: `make release` of HEAD twice, and every file of the two
# dist/ folders compared byte for byte; where two differ, diffoscope shows how. The second
# build is a fresh clone in another directory, at another time, with umask 077, another
# time zone and another locale. The first is this tree's own build directories when the tree
# is clean (what `make check` built there is then the commit's; a build left stale by an
# earlier state can only make the two differ, never hide a difference), else a fresh clone's
# with umask 022, UTC and the C locale.
# Usage: reproducible_test.sh [JOBS]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${1:-$(nproc)}
commit=$(git -C "$top" rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/tmp}/pyrrhex-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT

# release NAME DIR DIST: `make release` in DIR into DIST, its output in NAME.log, the time it
# took printed.
release() {
    local start=$SECONDS
    echo "$1 build: $2"
    if ! (cd "$2" && make release JOBS="$jobs" DIST="$3") >"$work/$1.log" 2>&1; then
        tail -n 40 "$work/$1.log"
        echo "the $1 build failed (above, the end of its output)" >&2
        exit 1
    fi
    echo "$1 build: $((SECONDS - start)) s"
}
# clone DIR: a fresh clone of the commit.
clone() {
    git clone -q "$top" "$1"
    git -C "$1" checkout -q --detach "$commit"
}

if [ -z "$(git -C "$top" status --porcelain)" ]; then
    release first "$top" "$work/first"
else
    echo "the tree has changes: the first build is a fresh clone of $commit too"
    clone "$work/a/pyrrhex"
    (umask 022 && export TZ=UTC LC_ALL=C LANG=C && release first "$work/a/pyrrhex" "$work/first")
fi
clone "$work/elsewhere/b/pyrrhex"
(umask 077 && export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 LANG=C.UTF-8 &&
    release second "$work/elsewhere/b/pyrrhex" "$work/second")

cd "$work"
if ! diff <(cd first && LC_ALL=C ls) <(cd second && LC_ALL=C ls); then
    echo "the two releases hold different files" >&2
    exit 1
fi
differ=0
for file in $(cd first && LC_ALL=C ls); do
    if cmp -s "first/$file" "second/$file"; then
        echo "same bytes: $file ($(wc -c <"first/$file") bytes)"
    else
        echo "DIFFERENT: $file"
        diffoscope --text - --max-text-report-size 200000 "first/$file" "second/$file" || true
        differ=1
    fi
done
[ "$differ" = 0 ] || { echo "the release does not rebuild bit for bit" >&2; exit 1; }
echo "the release rebuilds bit for bit: $(cd first && LC_ALL=C ls | wc -l) files"
