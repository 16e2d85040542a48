#!/bin/bash
# SPDX-License-Identifier: MIT
# The real binary, headless, against every kind of options file and HOME it may meet: each
# run is closed once it is up and must end in order with status 0, warn as the case asks,
# and leave the options file as the case asks.
# Usage: options_file_e2e.sh GAME_BINARY DATA_ROOT
set -u
. "$(dirname "$0")/lib.sh"
game=$1
data=${2%/}/
e2e_setup

# Permissions bind root too once it gives up the power to pass over them, so the cases of
# files the player may not read or write hold for every account.
as_player=()
[ "$(id -u)" = 0 ] && as_player=(setpriv --bounding-set=-dac_override,-dac_read_search --)

read_warning="Warning: I could not open the options file for read:"
write_warning="Warning: I could not open the options file for write:"
stored=$'highscore=777\nhighscorer=STORED\nmusic=3\n'

# run_case NAME ARG: a fresh HOME is $home (its options file $file), prepared by
# prepare_NAME; the game runs with ARG (may be empty); check_NAME judges the end.
run_case() {
    home="$work/$1"
    file="$home/.pyrrhex"
    mkdir -p "$home"
    "prepare_$1"
    start_game "${as_player[@]}" env HOME="${run_home:-$home}" PYRRHEX_DATA="$data" \
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" ${2:+"$2"}
    close_when_sdl_up "$game" || fail "$1: SDL did not start"
    wait_for_end 20
    err=$(cat "$work/err.txt")
    [ "$status" = 0 ] || fail "$1: status $status"
    grep -q "Error" <<<"$err" && fail "$1: $err"
    "check_$1" || fail "$1: stderr was: $err"
    chmod -R u+rwx "$home"
    run_home=""
}
has() { grep -qF -- "$1" <<<"$err"; }
holds() { grep -qxF -- "$1" "$file"; }

prepare_first_run() { :; }
check_first_run() {
    has "$read_warning" && ! has "$write_warning" && holds highscore=500 && holds music=5
}

prepare_without_sound() { printf '%s' "$stored" >"$file"; }
check_without_sound() {
    [ -z "$err" ] && holds highscore=777 && holds highscorer=STORED && holds music=3
}

# A home that cannot be written, its options file read-only too: the game plays and warns
# only at the end.
prepare_read_only_home() {
    printf '%s' "$stored" >"$file"
    chmod 444 "$file"
    chmod 555 "$home"
}

# A home that takes no new file, holding an options file the player may write: the file
# is rewritten where it stands, without a warning.
prepare_locked_home() {
    printf '%s' "$stored" >"$file"
    chmod 555 "$home"
}
check_locked_home() {
    [ -z "$err" ] && holds highscore=777 && holds highscorer=STORED && holds music=3 &&
        holds "# (File automatically created.)"
}
check_read_only_home() {
    ! has "$read_warning" && has "$write_warning" && has "Permission denied" &&
        [ "$(cat "$file")" = "${stored%$'\n'}" ]
}

prepare_missing_home() { run_home="$home/missing"; }
check_missing_home() {
    has "$read_warning" && has "$write_warning" && has "No such file or directory" &&
        [ ! -e "$home/missing" ]
}

prepare_directory() { mkdir "$file"; }
check_directory() {
    has "$read_warning" && has "$write_warning" && has "Is a directory" && [ -d "$file" ] &&
        [ -z "$(ls -A "$file")" ]
}

prepare_unreadable() {
    printf '%s' "$stored" >"$file"
    chmod 000 "$file"
}
check_unreadable() {
    has "$read_warning" && has "Permission denied" && has "$write_warning" &&
        [ "$(cat "$file")" = "${stored%$'\n'}" ]
}

# A line of a megabyte is read by its start; the rest of it, a key included, is skipped.
prepare_long_line() {
    { printf 'highscore=900\n'; head -c 1048576 /dev/zero | tr '\0' x
      printf 'highscorer=HIDDEN\nmusic=2\n'; } >"$file"
}
check_long_line() {
    [ -z "$err" ] && holds highscore=900 && holds "highscorer=KORVIN DELMA" && holds music=2 &&
        [ "$(stat -c %s "$file")" -lt 1000 ]
}

run_case first_run
run_case without_sound --disable-sound
run_case read_only_home
run_case locked_home
run_case missing_home
run_case directory
run_case unreadable
run_case long_line
echo "options files and homes of every kind: ok"
