#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows installer SETUP of the game's folder FOLDER, stamped with VERSION, its icon
# ICON (packaging/windows/installer.nsi): makensis is given the folder's files one by one,
# in a fixed order, for the install and again for the uninstall, and the folder's size.
# Usage: build-installer.sh FOLDER VERSION ICON SETUP
set -eu
[ $# -eq 4 ] || { echo "usage: build-installer.sh FOLDER VERSION ICON SETUP" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
folder=$(cd "$1" && pwd)
version=$2
icon=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
setup=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$folder"
find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort >"$work/dirs"
find . -type f | sed 's|^\./||' | LC_ALL=C sort >"$work/files"
# NSIS's own paths, with backslashes (printf, as sh's echo would read them as escapes).
winpath() { printf '%s' "$1" | tr / '\\'; }
line() { printf '%s\n' "$*"; }
{
    line '!macro INSTALL_FILES'
    line '  SetOutPath "$INSTDIR"'
    while read -r d; do line "  CreateDirectory \"\$INSTDIR\\$(winpath "$d")\""; done <"$work/dirs"
    while read -r f; do
        line "  File \"/oname=\$INSTDIR\\$(winpath "$f")\" \"$folder/$f\""
    done <"$work/files"
    line '!macroend'
    line '!macro UNINSTALL_FILES'
    while read -r f; do line "  Delete \"\$INSTDIR\\$(winpath "$f")\""; done <"$work/files"
    LC_ALL=C sort -r "$work/dirs" | while read -r d; do
        line "  RMDir \"\$INSTDIR\\$(winpath "$d")\""
    done
    line '!macroend'
} >"$work/files.nsh"
size_kb=$(xargs -d '\n' stat -c %s <"$work/files" | awk '{ s += $1 } END { print int((s + 1023) / 1024) }')

[ -z "${KEEP_NSH:-}" ] || cp "$work/files.nsh" "$KEEP_NSH"
makensis -V2 -NOCD -DVERSION="$version" -DFILES="$work/files.nsh" -DICON="$icon" \
    -DSIZE_KB="$size_kb" -DOUTFILE="$setup" "$here/installer.nsi"
