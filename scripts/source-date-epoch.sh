#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints the time every time stamp of a build takes, so that the same commit builds the same
# bytes anywhere: SOURCE_DATE_EPOCH when set, else the time of the commit checked out, else
# (a tree without git) the commit's time the source tarball carries in .source-date-epoch
# (scripts/source-tarball.sh), else the date of the changelog's latest entry.
# Usage: source-date-epoch.sh
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
elif [ -e "$top/.git" ] && git -C "$top" log -1 --format=%ct 2>/dev/null; then
    :
elif [ -f "$top/.source-date-epoch" ] && grep -qx '[0-9][0-9]*' "$top/.source-date-epoch"; then
    cat "$top/.source-date-epoch"
else
    dpkg-parsechangelog -l "$top/packaging/debian/changelog" -S Timestamp
fi
