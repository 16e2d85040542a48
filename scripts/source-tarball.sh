#!/bin/bash
# SPDX-License-Identifier: MIT
# Writes the upstream source tarball OUT (pyrrhex-VERSION.tar.xz): every file git tracks,
# as it is in the working tree, under pyrrhex-VERSION/, and with them .source-date-epoch,
# the commit's time, which a tree unpacked from the tarball builds with in place of git's
# (scripts/source-date-epoch.sh). The same commit gives the same bytes anywhere: the
# entries in bytewise order, every time the commit's, owner and group 0, files 644 or 755
# (as git keeps them: executable or not) and directories 755 whatever the umask, and xz on
# one thread. In a tree without git (one unpacked from this tarball) the files are the
# tree's own but for the build directories, dist/ and anything of a Debian source
# package's (debian/, .pc/), which gives that tarball back.
# Usage: source-tarball.sh OUT
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: source-tarball.sh OUT" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$(dirname "$1")"
out=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
version=$("$top/scripts/version.sh")
epoch=$("$top/scripts/source-date-epoch.sh")
name=pyrrhex-$version

work=$(mktemp -d "${TMPDIR:-/tmp}/pyrrhex-tarball.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$top"
if [ -e .git ] && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # A file deleted in the working tree but not yet in the index is left out.
    git ls-files -z --cached | while IFS= read -r -d '' f; do
        [ -e "$f" ] || [ -L "$f" ] && printf '%s\0' "$f"
    done >"$work/files"
    # The executable bit as git records it, not as this checkout's umask left it.
    git ls-files -z --stage | awk -v RS='\0' -v ORS='\0' '$1 == "100755" { sub(/^[^\t]*\t/, ""); print }' \
        >"$work/executables"
else
    find . \( -path ./.git -o -path './build*' -o -path ./dist -o -path ./debian -o -path ./.pc \) \
        -prune -o ! -type d ! -path ./.source-date-epoch -printf '%P\0' >"$work/files"
    find . \( -path ./.git -o -path './build*' -o -path ./dist -o -path ./debian -o -path ./.pc \) \
        -prune -o -type f -perm -u+x -printf '%P\0' >"$work/executables"
fi

# The tree as the tarball holds it, copied with its links as links, every mode set.
mkdir "$work/$name"
tar --null --no-recursion -T "$work/files" -cf - | tar -xf - -C "$work/$name"
echo "$epoch" >"$work/$name/.source-date-epoch"
cd "$work/$name"
find . -type d -exec chmod 755 {} +
find . -type f -exec chmod 644 {} +
xargs -0 -r chmod 755 <"$work/executables"
cd "$work"
LC_ALL=C tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
    --mtime="@$epoch" --no-acls --no-selinux --no-xattrs -cf - "$name" |
    xz -6 -T1 -c >"$out.tmp"
mv "$out.tmp" "$out"
echo "$out: $(wc -c <"$out") bytes, $(tr -cd '\0' <"$work/files" | wc -c) files"
