#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds a Debian source package as the archive builds it: sbuild in unshare mode, in a
# fresh Debian chroot (mmdebstrap's buildd variant, scripts/chroot-tarball.sh) with no
# network, for this machine's architecture or cross-built for HOST_ARCH (the asset
# generator then built for this machine first). The .debs, .buildinfo, .changes and
# sbuild's log land in OUT_DIR. A second run for the same .dsc, release and architecture in
# the same chroot keeps the packages the first one built (OUT_DIR holds a stamp of what they
# were built from).
# Run as root, sbuild runs as a build user of this script's own: made with a range of
# subordinate ids in /etc/subuid and /etc/subgid, and removed with its ranges at the end,
# failed or not. Run as another user, sbuild runs as that user, who needs such ranges.
# Usage: archive-build.sh CACHE_DIR OUT_DIR DSC RELEASE [HOST_ARCH] [JOBS]
set -euo pipefail
usage="usage: archive-build.sh CACHE_DIR OUT_DIR DSC RELEASE [HOST_ARCH] [JOBS]"
[ $# -ge 4 ] || { echo "$usage" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
cache=$1
mkdir -p "$2"
out=$(cd "$2" && pwd)
dsc=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
release=$4
build_arch=$(dpkg --print-architecture)
host_arch=${5:-$build_arch}
jobs=${6:-$(nproc)}
[ -f "$dsc" ] || { echo "no $dsc" >&2; exit 1; }

tarball=$("$here/chroot-tarball.sh" "$cache" buildd "$release")

. "$here/build-stamp.sh"
stamp=$out/.pyrrhex-sbuild-$release-$host_arch.stamp
debs=("$out/$(sed -n 's/^Source: //p' "$dsc")_$(sed -n 's/^Version: //p' "$dsc")_$host_arch.deb")
key=$(stamp_key "$dsc" "sbuild $release $host_arch" "chroot $(stat -c '%s %Y' "$tarball")")
if stamp_current "$stamp" "$key" "${debs[@]}"; then
    echo "up to date: ${debs[*]}, built by sbuild from this $(basename "$dsc") in this $release chroot"
    exit 0
fi
rm -f "$stamp"

# sbuild reads the source package and writes the build from a directory of the build
# user's own, under which nothing else is.
work=$(mktemp -d "${TMPDIR:-/tmp}/pyrrhex-sbuild.XXXXXX")
. "$here/build-user.sh"
cleanup() {
    set +e
    # The build user's processes are this script's (sbuild's, still running if stopped).
    build_user_remove
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
chmod 755 "$work"
mkdir "$work/source" "$work/build"
# The .dsc and every file it lists.
cp "$dsc" "$work/source/"
for f in $(awk '/^Files:/ { on = 1; next } /^[^ ]/ { on = 0 } on { print $3 }' "$dsc"); do
    cp "$(dirname "$dsc")/$f" "$work/source/"
done

run_as=()
mkdir -p "$work/home"
if [ "$(id -u)" = 0 ]; then
    rmdir "$work/home"
    build_user_add "$work/home" || { echo "cannot add a build user" >&2; exit 1; }
    chown -R "$build_user:$build_user" "$work/source" "$work/build"
    # The cache may lie where the build user cannot reach (a tree made with umask 077): the
    # tarball is linked (or copied) beside the build.
    ln -f "$tarball" "$work/chroot.tar" 2>/dev/null || cp "$tarball" "$work/chroot.tar"
    tarball=$work/chroot.tar
    run_as=(runuser -u "$build_user" --)
fi

cross=()
[ "$host_arch" = "$build_arch" ] || cross=(--host="$host_arch")
started=$SECONDS
status=0
(cd "$work/build" && "${run_as[@]}" env -i HOME="$work/home" PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 sbuild --chroot-mode=unshare --chroot="$tarball" --dist="$release" \
    "${cross[@]}" --jobs="$jobs" --no-arch-all --no-source --no-run-lintian --no-run-piuparts \
    --no-run-autopkgtest --nolog --build-dir="$work/build" "$work/source/$(basename "$dsc")" \
    >"$work/sbuild.log" 2>&1) || status=$?
cp "$work/sbuild.log" "$out/sbuild-$release-$host_arch.log"
if [ "$status" != 0 ]; then
    tail -n 60 "$work/sbuild.log"
    echo "sbuild $(basename "$dsc") in $release for $host_arch failed (log: $out/sbuild-$release-$host_arch.log)"
    exit 1
fi
# The build's files, the machine's own again.
find "$work/build" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.buildinfo' -o -name '*.changes' \) \
    -exec cp {} "$out/" \;
[ -f "${debs[0]}" ] || { echo "sbuild made no ${debs[0]}" >&2; exit 1; }
stamp_write "$stamp" "$key"
echo "sbuild: $(basename "$dsc") in $release for $host_arch in $((SECONDS - started)) s"
