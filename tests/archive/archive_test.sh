#!/bin/bash
# SPDX-License-Identifier: MIT
# The source package checked as the Debian archive checks one, in Debian 12 (bookworm) and
# Debian 13 (trixie), each a fresh system mmdebstrap makes from the archive of this
# machine's own apt sources (scripts/chroot-tarball.sh keeps them a week in WORK_DIR/cache):
#   - sbuild builds the .dsc in each, in unshare mode with no network, as a build user of
#     its own (scripts/archive-build.sh), and that release's compiler, with Debian's build
#     flags, warns of nothing;
#   - lintian --pedantic of that release, run in a fresh system of it, shows no error and
#     no warning on the .dsc and that release's .debs;
#   - autopkgtest runs the package's tests (debian/tests) on that release's .debs in a
#     fresh system of it (autopkgtest-virt-unshare);
#   - piuparts installs and purges that release's package on a minimal system of it, and
#     installs Debian 12's on Debian 12, upgrades the system to Debian 13 with it, and
#     installs Debian 13's over it.
# Needs root (piuparts, and sbuild's build user). Each release's builds, logs and reports
# stay in WORK_DIR/RELEASE.
# Usage: archive_test.sh WORK_DIR DSC [JOBS]
set -euo pipefail
usage="usage: archive_test.sh WORK_DIR DSC [JOBS]"
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
mkdir -p "${1:?$usage}"
work=$(cd "$1" && pwd)
dsc=$(cd "$(dirname "${2:?$usage}")" && pwd)/$(basename "$2")
jobs=${3:-$(nproc)}
cache=$work/cache
fail() {
    echo "FAIL: $*"
    exit 1
}
[ "$(id -u)" = 0 ] || fail "piuparts and sbuild's build user need root"
[ -f "$dsc" ] || fail "no $dsc"
archive=$("$scripts/debian-archive.sh")
[ -n "$archive" ] || fail "no Debian archive with main in /etc/apt/sources.list*"
source=$(sed -n 's/^Source: //p' "$dsc")
version=$(sed -n 's/^Version: //p' "$dsc")
arch=$(dpkg --print-architecture)
releases=(bookworm trixie)
# The files of the source package: the .dsc and every file it lists.
source_files=("$dsc")
for f in $(awk '/^Files:/ { on = 1; next } /^[^ ]/ { on = 0 } on { print $3 }' "$dsc"); do
    source_files+=("$(dirname "$dsc")/$f")
done
started=$SECONDS
timed() {
    local name=$1 log=$2 t=$SECONDS
    shift 2
    "$@" >"$log" 2>&1 || fail "$name: $(tail -n 40 "$log") (log: $log)"
    echo "$name: $((SECONDS - t)) s"
}

# The package built in each release.
for release in "${releases[@]}"; do
    rm -rf "${work:?}/$release"
    mkdir -p "$work/$release"
    timed "sbuild in $release" "$work/$release/build.log" \
        "$scripts/archive-build.sh" "$cache" "$work/$release" "$dsc" "$release" "" "$jobs"
    debs=("$work/$release"/*_"${version}"_"$arch".deb)
    [ -f "${debs[0]}" ] || fail "sbuild in $release made no .deb"
    log=$work/$release/sbuild-$release-$arch.log
    if grep -E '^[^ ]+:[0-9]+(:[0-9]+)?: warning: ' "$log"; then
        fail "the compiler of $release warns (above; log: $log)"
    fi
done

# lintian of each release, in a fresh system of it: an error or a warning fails, and every
# tag is shown.
for release in "${releases[@]}"; do
    files=("${source_files[@]}" "$work/$release"/*_"${version}"_"$arch".deb)
    timed "lintian of $release" "$work/$release/lintian.log" \
        mmdebstrap --quiet --variant=apt --include=lintian "$release" /dev/null "$archive" \
        --customize-hook='mkdir "$1/srv/lint"' \
        --customize-hook="copy-in ${files[*]} /srv/lint" \
        --customize-hook='chroot --userspec=nobody:nogroup "$1" sh -c "cd /srv/lint &&
            lintian --version && lintian --pedantic --display-info --fail-on error,warning *.dsc *.deb"'
    grep -E '^[EWIPX]: ' "$work/$release/lintian.log" | sed 's/^/    /' || true
done

# The package's own tests on each release's build, in a fresh system of it, run as a
# build user of this script's own (autopkgtest's unshare mode needs subordinate ids); the
# system's apt lists are fetched first (mmdebstrap leaves none).
. "$scripts/build-user.sh"
testbed=$(mktemp -d /tmp/pyrrhex-autopkgtest.XXXXXX)
trap 'set +e; build_user_remove; rm -rf "$testbed"' EXIT
trap 'exit 1' INT TERM HUP
chmod 755 "$testbed"
build_user_add "$testbed/home" || fail "cannot add a build user"
for release in "${releases[@]}"; do
    rm -rf "${testbed:?}/$release" "$work/$release/autopkgtest"
    mkdir -p "$testbed/$release"
    cp "${source_files[@]}" "$work/$release/$source"_"${version}"_"$arch".deb "$testbed/$release/"
    chown -R "$build_user:$build_user" "$testbed/$release"
    # Linked (or copied) where the build user can reach it, whatever the cache's modes.
    tarball=$testbed/$release/chroot.tar
    cached=$("$scripts/chroot-tarball.sh" "$cache" buildd "$release")
    ln -f "$cached" "$tarball" 2>/dev/null || cp "$cached" "$tarball"
    t=$SECONDS
    # Its output goes to a file of the build user's own, which autopkgtest opens again as
    # /dev/stderr.
    status=0
    runuser -u "$build_user" -- env -i HOME="$testbed/home" PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 sh -c 'log=$1; shift; exec "$@" >"$log" 2>&1' sh "$testbed/$release/log" \
        autopkgtest --apt-upgrade --output-dir="$testbed/$release/out" \
        --summary-file="$testbed/$release/summary" \
        "$testbed/$release/$source"_"${version}"_"$arch".deb "$testbed/$release/$(basename "$dsc")" \
        -- unshare --release="$release" --arch="$arch" --tarball="$tarball" || status=$?
    cp "$testbed/$release/log" "$work/$release/autopkgtest.log"
    [ "$status" = 0 ] || fail "autopkgtest in $release: $(tail -n 40 "$work/$release/autopkgtest.log")" \
        "(log: $work/$release/autopkgtest.log)"
    echo "autopkgtest in $release: $((SECONDS - t)) s"
    cp -r "$testbed/$release/out" "$work/$release/autopkgtest"
    cp "$testbed/$release/summary" "$work/$release/autopkgtest-summary"
    sed 's/^/    /' "$work/$release/autopkgtest-summary"
    grep -q . "$work/$release/autopkgtest-summary" || fail "autopkgtest in $release ran no test"
done
build_user_remove

# piuparts: install and purge in each release, then Debian 12's package on Debian 12
# through the upgrade to Debian 13 and Debian 13's package over it. Debian 12's package
# reaches piuparts's Debian 12 through a repository of its own, bound into the system.
piuparts_opts=(--mirror="$archive main" --ignore=/var/cache/debconf/tmp.ci/ --no-eatmydata)
for release in "${releases[@]}"; do
    base=$("$scripts/chroot-tarball.sh" "$cache" minbase "$release")
    merged=()
    [ "$release" = bookworm ] || merged=(--merged-usr)
    timed "piuparts in $release" "$work/$release/piuparts.log" \
        piuparts "${piuparts_opts[@]}" "${merged[@]}" --basetgz="$base" --distribution="$release" \
        "$work/$release/$source"_"${version}"_"$arch".deb
done
repo=$work/bookworm-repository
rm -rf "$repo"
mkdir -p "$repo"
cp "$work/bookworm/$source"_"${version}"_"$arch".deb "$repo/"
(cd "$repo" && dpkg-scanpackages --multiversion . /dev/null >Packages 2>/dev/null)
timed "piuparts from bookworm to trixie" "$work/piuparts-upgrade.log" \
    piuparts "${piuparts_opts[@]}" --merged-usr \
    --basetgz="$("$scripts/chroot-tarball.sh" "$cache" minbase bookworm)" \
    --distribution=bookworm --distribution=trixie --bindmount="$repo" \
    --extra-repo="deb [trusted=yes] file://$repo ./" \
    "$work/trixie/$source"_"${version}"_"$arch".deb
# The upgrade must have had Debian 12's package installed before it, by name from that
# repository.
grep -q "Command ok: \[.*'apt-get', '-y', 'install', '$source'\]" "$work/piuparts-upgrade.log" ||
    fail "piuparts from bookworm to trixie never installed bookworm's $source"

echo "The archive's checks of $(basename "$dsc") in ${releases[*]}: ok in $((SECONDS - started)) s"
