#!/bin/bash
# SPDX-License-Identifier: MIT
# The release rebuilt bit for bit: `make release` of HEAD twice, and every file of the two
# dist/ folders compared byte for byte; where two differ, diffoscope shows how. The first is
# this tree's own build directories when the tree is clean (what `make check` built there is
# then the commit's; a build left stale by an earlier state can only make the two differ,
# never hide a difference), else a fresh clone's with umask 022, UTC and the C locale. The
# second is made from the first release's upstream tarball, unpacked in another directory
# where there is no git (its times then come from the .source-date-epoch it carries), at
# another time, with umask 077, the time zone Pacific/Kiritimati (UTC+14) and the C.UTF-8
# locale; its Debian package is built without running the suite (DEB_BUILD_OPTIONS=nocheck,
# which changes no byte of it: the first build ran the suite). Both builds take the Debian
# systems sbuild builds in from the tree's own cache, so that they build against the same
# packages of the archive.
# Usage: reproducible_test.sh [JOBS]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${1:-$(nproc)}
commit=$(git -C "$top" rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/tmp}/pyrrhex-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT

# release NAME DIR DIST: `make release` in DIR into DIST, its output in NAME.log, the time it
# took printed.
archive_dir=$top/build-archive
release() {
    local start=$SECONDS
    echo "$1 build: $2"
    if ! (cd "$2" && make release JOBS="$jobs" DIST="$3" ARCHIVE_DIR="$archive_dir") \
        >"$work/$1.log" 2>&1; then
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
version=$("$top/scripts/version.sh")
tarball=$work/first/pyrrhex-$version.tar.xz
[ -f "$tarball" ] || { echo "the release has no upstream tarball pyrrhex-$version.tar.xz" >&2; exit 1; }
mkdir -p "$work/elsewhere/unpacked"
tar -xJf "$tarball" -C "$work/elsewhere/unpacked"
unpacked=$work/elsewhere/unpacked/pyrrhex-$version
[ -d "$unpacked" ] || { echo "the tarball holds no pyrrhex-$version/" >&2; exit 1; }
# Nothing in it may be git's, nor anything git does not track.
if [ -e "$unpacked/.git" ] || git -C "$unpacked" rev-parse --git-dir >/dev/null 2>&1; then
    echo "the tree unpacked from the tarball is inside a git repository" >&2
    exit 1
fi
if ! diff <(git -C "$top" ls-tree -r --name-only "$commit" | LC_ALL=C sort) \
    <(cd "$unpacked" && find . ! -type d ! -path ./.source-date-epoch -printf '%P\n' | LC_ALL=C sort) \
    >"$work/tarball-files.diff"; then
    echo "the tarball's files are not the commit's (< the commit's only, > the tarball's only):" >&2
    cat "$work/tarball-files.diff" >&2
    exit 1
fi
(umask 077 && export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 LANG=C.UTF-8 \
    DEB_BUILD_OPTIONS=nocheck && release tarball "$unpacked" "$work/tarball")

cd "$work"
if ! diff <(cd first && LC_ALL=C ls) <(cd tarball && LC_ALL=C ls); then
    echo "the first release and the tarball's hold different files" >&2
    exit 1
fi
differ=0
for file in $(cd first && LC_ALL=C ls); do
    if cmp -s "first/$file" "tarball/$file"; then
        echo "same bytes from the tarball: $file ($(wc -c <"first/$file") bytes)"
    else
        echo "DIFFERENT from the tarball: $file"
        diffoscope --text - --max-text-report-size 200000 "first/$file" "tarball/$file" || true
        differ=1
    fi
done
[ "$differ" = 0 ] || { echo "the release does not rebuild bit for bit" >&2; exit 1; }
echo "the release rebuilds bit for bit from its tarball: $(cd first && LC_ALL=C ls | wc -l) files"
