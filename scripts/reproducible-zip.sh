#!/bin/sh
# SPDX-License-Identifier: MIT
# Zips the tree DIR into ZIP so that the same tree gives the same bytes anywhere: the entries
# in a fixed (bytewise) order, each with the time SOURCE_DATE_EPOCH (or the commit's, see
# source-date-epoch.sh), read as UTC, permissions 644 for files and 755 for folders whatever
# the umask, and no owner or extra times. With NAME the entries sit in a folder NAME/, else
# at the zip's root.
# Usage: reproducible-zip.sh ZIP DIR [NAME]
set -eu
[ $# -ge 2 ] && [ $# -le 3 ] || { echo "usage: reproducible-zip.sh ZIP DIR [NAME]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
dir=$(cd "$2" && pwd)
name=${3:-}
epoch=$("$here/source-date-epoch.sh")

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/tree
mkdir "$top"
[ -z "$name" ] || { top=$top/$name; mkdir "$top"; }
cp -R "$dir/." "$top/"
find "$stage/tree" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
find "$stage/tree" -exec touch -h -d "@$epoch" {} +
rm -f "$zip"
cd "$stage/tree"
find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort | TZ=UTC0 zip -q -X -9 -@ "$zip"
