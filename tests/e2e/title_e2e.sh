#!/bin/bash
# End to end: the real binary in a real X window under Xvfb opens on the title menu (the
# screenshot shows the title picture and the six entries where the layout puts them), and
# Escape ends it with status 0 and the options file written.
# Usage: title_e2e.sh GAME_BINARY DATA_ROOT
set -u
game=$1
data=${2%/}/
work=$(mktemp -d /tmp/pyrrhex-e2e-XXXXXX)
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Xvfb picks a free display number itself and tells it on a pipe: no race with other runs.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
display=:$(head -n 1 "$work/display")
[ "$display" != ":" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=$display
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start"

mkdir -p "$work/home"
# In a sanitized build, the X11, D-Bus and OpenGL libraries that SDL loads for a real
# window keep memory to the end; the unit tests check our own leaks on the dummy driver.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
HOME="$work/home" PYRRHEX_DATA="$data" SDL_AUDIODRIVER=dummy "$game" \
    >"$work/out.txt" 2>"$work/err.txt" &
game_pid=$!

window=$(timeout 20 xdotool search --sync --name '^Pyrrhex$' | head -n 1)
[ -n "$window" ] || fail "no Pyrrhex window"

size() { identify -format '%w %h' "$1"; }
read -r title_w title_h < <(size "$data/images/title/title.png")
# Every entry's on-picture sets its centre and its height; the box's top follows from
# their sum: (640 - sum) / 2, and the first entry starts 2 pixels below it.
names=(one-player two-players two-player-vs options highscore exit)
sum=0
for e in "${names[@]}"; do read -r w h < <(size "$data/images/title/$e.png"); sum=$((sum + h)); done
top=$(( (640 - sum) / 2 + 2 ))

# Pixels of crop that differ from picture by more than a 16-bit rounding.
differing() {
    compare -metric AE -fuzz 4% "$1" "$2" null: 2>&1 | cut -d' ' -f1
}
matches_title() {
    import -window "$window" "$work/shot.png" 2>/dev/null || return 1
    convert "$work/shot.png" -crop "${title_w}x${title_h}+0+0" +repage "$work/title-crop.png"
    [ "$(differing "$work/title-crop.png" "$data/images/title/title.png")" = 0 ]
}
for _ in $(seq 200); do matches_title && break; sleep 0.1; done
matches_title || fail "the title picture is not on screen"

read -r sw sh < <(size "$work/shot.png")
[ "$sw $sh" = "640 480" ] || fail "window is $sw x $sh"
y=$top
for i in "${!names[@]}"; do
    on="$data/images/title/${names[$i]}.png"
    picture=$on
    [ "$i" -gt 0 ] && picture="$data/images/title/${names[$i]}-off.png"
    read -r w h < <(size "$on")
    x=$(( (640 - w) / 2 ))
    convert "$work/shot.png" -crop "${w}x${h}+${x}+${y}" +repage "$work/entry$i.png"
    d=$(differing "$work/entry$i.png" "$picture")
    [ "$d" = 0 ] || fail "entry $i at ($x, $y) differs from $(basename "$picture") in $d pixels"
    y=$((y + h))
done

xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" Escape
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "Escape did not end the game"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" = 0 ] || fail "exit status $status; stderr: $(cat "$work/err.txt")"
grep -q '^highscore=500$' "$work/home/.pyrrhex" || fail "the options file was not written"
grep -q 'Warning: I could not open the options file for read:' "$work/err.txt" ||
    fail "no warning about the missing options file"
echo "title menu end to end: ok"
