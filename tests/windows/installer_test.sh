#!/bin/bash
# SPDX-License-Identifier: MIT
# The Windows installer under wine, in a wine prefix of the test's own, made afresh: an
# installer of the same game stamped with a lower version (and one file more) installs
# silently into the user's own programs folder, with its Start-menu shortcut and its Apps
# entry; the game started from the shortcut's target shows the native title and signs a
# record; the current installer upgrades it silently (the older version's files gone, the
# record kept and read again by the next run); the silent uninstall then leaves nothing of
# the game in the prefix but the record in %APPDATA%\Pyrrhex.
# Usage: installer_test.sh SETUP VERSION FOLDER ICON NATIVE_BINARY NATIVE_DATA  (WINEPREFIX set)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
setup=$(readlink -f "$1")
version=$2
folder=$(cd "$3" && pwd)
icon=$(readlink -f "$4")
native=$(readlink -f "$5")
native_data=$(cd "$6" && pwd)/
: "${WINEPREFIX:?WINEPREFIX must name a wine prefix for this test}"
export WINEDEBUG=-all
# Wine's menu builder would copy the shortcut into the desktop's menus of the real home.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
e2e_setup

# A fresh prefix, made before there is a display (its first server's desktop would keep none).
rm -rf "$WINEPREFIX"
(unset DISPLAY; wineboot -i && wineserver -w) >"$work/wineboot.log" 2>&1 ||
    fail "no wine prefix: $(cat "$work/wineboot.log")"
start_xvfb 800x600
cd "$work" || exit 1

user=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
programs=$user/AppData/Local/Programs/Pyrrhex
shortcut="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Pyrrhex.lnk"
record=$user/AppData/Roaming/Pyrrhex/.pyrrhex
apps='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pyrrhex'
win_programs=$(winepath -w "$programs" 2>/dev/null)
img="$folder/data/images"

# Every file and folder of the prefix's drive, but the user's temporary folder (where an
# NSIS uninstaller runs a copy of itself).
snapshot() { (cd "$WINEPREFIX/drive_c" && find . -path './users/*/Temp' -prune -o -print | LC_ALL=C sort); }
# read_apps: the game's Apps entry, every value of it read at once into apps.txt. A wine
# client that meets a wineserver on its way out gets no answer, so an empty one is asked
# again, after the server has gone.
read_apps() {
    local try
    for try in 1 2 3 4 5; do
        wine reg query "$apps" >"$work/apps.raw" 2>&1 && tr -d '\r' <"$work/apps.raw" >"$work/apps.txt" &&
            grep -q ' REG_' "$work/apps.txt" && return 0
        wineserver -w
        sleep "$try"
    done
    return 1
}
# apps_value NAME: a value of the game's Apps entry as read_apps read it.
apps_value() { sed -n "s/^ *$1  *REG_[A-Z_]*  *//p" "$work/apps.txt"; }
# A Windows program run to its end, with every process it started.
run_to_end() { wine "$@" >>"$work/wine.log" 2>&1; wineserver -w; }

# size_kb FOLDER: the size of its files in KiB, rounded up, as the Apps entry shows it.
size_kb() {
    find "$1" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "0x%x\n", int((s + 1023) / 1024) }'
}

# installed FOLDER VERSION: the installed folder is FOLDER and the uninstaller, byte for
# byte; the Apps entry and the shortcut say what they should.
installed() {
    diff -r -x uninstall.exe "$1" "$programs" >"$work/diff.txt" ||
        fail "the installed folder is not the game's: $(cat "$work/diff.txt")"
    [ -f "$programs/uninstall.exe" ] || fail "no uninstaller in $win_programs"
    local size want
    read_apps || fail "no Apps entry: $(cat "$work/apps.raw")"
    size=$(size_kb "$1")
    for want in "DisplayName=Pyrrhex" "DisplayVersion=$2" "Publisher=The Pyrrhex developers" \
        "DisplayIcon=$win_programs\\pyrrhex.exe,0" "EstimatedSize=$size" \
        "UninstallString=\"$win_programs\\uninstall.exe\"" \
        "QuietUninstallString=\"$win_programs\\uninstall.exe\" /S"; do
        [ "$(apps_value "${want%%=*}")" = "${want#*=}" ] ||
            fail "the Apps entry's ${want%%=*} is \"$(apps_value "${want%%=*}")\", not \"${want#*=}\": $(cat "$work/apps.txt")"
    done
    [ -f "$shortcut" ] || fail "no shortcut in the Start menu"
    lnkinfo "$shortcut" | tr -d '\r' | sed 's/^\t//; s/\t*: /=/' >"$work/shortcut.txt"
    for want in "Local path=$win_programs\\pyrrhex.exe" "Icon location=$win_programs\\pyrrhex.exe" \
        "Working directory=$win_programs"; do
        grep -qxF "$want" "$work/shortcut.txt" ||
            fail "the shortcut has no \"$want\": $(cat "$work/shortcut.txt")"
    done
}

# start_from_shortcut: the game as the shortcut starts it, its target in its folder, audio
# to SDL's disk driver (in real time with that delay).
start_from_shortcut() {
    local target dir
    target=$(sed -n 's/^Local path=//p' "$work/shortcut.txt")
    dir=$(winepath -u "$(sed -n 's/^Working directory=//p' "$work/shortcut.txt")" 2>/dev/null)
    cd "$dir" || fail "the shortcut's folder $dir is missing"
    start_game env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
        SDL_DISKAUDIODELAY=11 wine "$target"
    cd "$work" || exit 1
    find_window
    until_shown on_title || fail "started from the shortcut, no title: $(cat "$work/err.txt")"
}

snapshot >"$work/before.txt"

# --- The native title, for the comparison ------------------------------------------------
native_title "$native" "$native_data"

# --- An older version, silently ------------------------------------------------------------
cp -R "$folder" "$work/old"
echo "a file of the older version only" >"$work/old/old-only.txt"
"$here/../../packaging/windows/build-installer.sh" "$work/old" 0.0.0 "$icon" \
    "$work/Pyrrhex-0.0.0-win64-setup.exe" >"$work/makensis.log" 2>&1 ||
    fail "no older installer: $(cat "$work/makensis.log")"
run_to_end "$work/Pyrrhex-0.0.0-win64-setup.exe" /S || fail "the older installer failed"
installed "$work/old" 0.0.0
echo "silent install: $win_programs, the Start-menu shortcut and the Apps entry of 0.0.0"

# --- Started from the shortcut: the native title, and a record signed ---------------------
mkdir -p "${record%/*}"
printf 'highscore=1\nhighscorer=NOBODY\n' >"$record"
start_from_shortcut
sleep 0.5
shot
differ=$(compare -metric AE -fuzz 1% "$work/native-title.png" "$work/shot.png" null: 2>&1 | cut -d' ' -f1)
[ "$differ" = 0 ] || fail "$differ pixels of the title differ from the native title at 1 %"
key Return
until_shown on_game || fail "Return did not start a game"
sleep 1
note_score
catch_a_bomb || fail "no bomb was caught in 60 s"
key Escape
until_shown on_name_entry || fail "the record holder was not asked for a name"
key s e t u p Return
until_shown on_title || fail "the name entry did not lead back to the title"
key Escape
wait_for_end 15
[ "$status" = 0 ] || fail "exit status $status after the record"
grep -q '^highscorer=SETUP$' "$record" || fail "no record signed: $(cat "$record" 2>&1)"
echo "started from the shortcut's target: the native title (0 pixels differ at 1 %), a record signed"

# --- The upgrade --------------------------------------------------------------------------------
run_to_end "$setup" /S || fail "the upgrade failed"
installed "$folder" "$version"
grep -q '^highscorer=SETUP$' "$record" || fail "the upgrade lost the record: $(cat "$record" 2>&1)"
echo "# left by the run before" >>"$record"
start_from_shortcut
key Escape
wait_for_end 15
[ "$status" = 0 ] || fail "exit status $status after the upgrade"
grep -q '^# left by the run before$' "$record" && fail "the upgraded game did not rewrite the record"
grep -q '^highscorer=SETUP$' "$record" || fail "the upgraded game lost the record: $(cat "$record")"
echo "upgrade to $version: the older version's files gone, the record kept and read again"

# --- The uninstall ---------------------------------------------------------------------------------
read_apps || fail "no Apps entry before the uninstall: $(cat "$work/apps.raw")"
quiet=$(apps_value QuietUninstallString)
uninstaller=${quiet#\"}
uninstaller=${uninstaller%%\"*}
run_to_end "$uninstaller" /S || fail "the uninstaller failed"
wine reg query "$apps" >/dev/null 2>&1 && fail "the Apps entry is still there after the uninstall"
grep -q '^highscorer=SETUP$' "$record" || fail "the uninstall lost the record"
snapshot >"$work/after.txt"
# The record and its folder, and the user's programs folder (Windows' own, which the
# first per-user install makes) left empty.
rel=./${record#"$WINEPREFIX/drive_c/"}
printf '%s\n' "${rel%/*}" "$rel" >"$work/record.txt"
parent=${programs%/*}
parent=./${parent#"$WINEPREFIX/drive_c/"}
grep -qxF "$parent" "$work/before.txt" || echo "$parent" >>"$work/record.txt"
LC_ALL=C sort -o "$work/record.txt" "$work/record.txt"
comm -13 "$work/before.txt" "$work/after.txt" >"$work/added.txt"
comm -23 "$work/before.txt" "$work/after.txt" >"$work/removed.txt"
diff "$work/record.txt" "$work/added.txt" >/dev/null && ! ls -A "${programs%/*}" | grep -q . ||
    fail "after the uninstall the prefix holds more than the record: $(cat "$work/added.txt")"
[ ! -s "$work/removed.txt" ] || fail "the uninstall removed what was not its own: $(cat "$work/removed.txt")"
echo "silent uninstall: nothing left but the record in %APPDATA%\\Pyrrhex"
echo "windows installer: ok"
