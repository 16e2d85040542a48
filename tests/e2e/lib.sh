# SPDX-License-Identifier: MIT
# Shared pieces of the end-to-end scripts (sourced): a work directory removed at exit, a
# private Xvfb, the game started, found, seen and closed, and its end awaited; a package
# installed with apt-get and purged again.

e2e_setup() {
    work=$(mktemp -d /tmp/pyrrhex-e2e-XXXXXX)
    xvfb_pid=""
    game_pid=""
    pulse_pid=""
    trap e2e_cleanup EXIT
}

e2e_cleanup() {
    [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
    [ -n "${pulse_pid:-}" ] && stop_pulse
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}

fail() {
    echo "FAIL: $*"
    [ -s "$work/err.txt" ] && { echo "the game's stderr:"; cat "$work/err.txt"; }
    exit 1
}

# --- A package on the machine, as root ------------------------------------------------------
e2e_apt() { DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300 "$@"; }
# install_package FILE: installs the package file with apt-get (its output in
# $work/install.log); from then on the script's end, a failure's too, purges it again
# unless purge_package did.
install_package() {
    e2e_installed=yes
    trap '[ -n "$e2e_installed" ] && e2e_apt purge pyrrhex >"$work/purge.log" 2>&1; e2e_cleanup' EXIT
    e2e_apt install "$1" >"$work/install.log" 2>&1 ||
        fail "apt-get install $1: $(cat "$work/install.log")"
}
# purge_package: purges the package with apt-get (its output in $work/purge.log).
purge_package() {
    e2e_apt purge pyrrhex >"$work/purge.log" 2>&1 || fail "apt-get purge pyrrhex: $(cat "$work/purge.log")"
    e2e_installed=""
}

# start_xvfb WxH: a display of that size on a free number, which Xvfb picks itself and
# tells on a pipe, so parallel runs never collide. Exports DISPLAY. -noreset: by default
# the server resets when its last client leaves (a game that ended or was killed, a
# screenshot taken), and drops a client that connects in that moment, which then "can't
# open display".
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # A loaded machine (the sanitized suite starts several servers at once) can take a
    # while: 30 s for the display number, 30 s more for the server to answer.
    for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.05; done
    DISPLAY=:$(head -n 1 "$work/display")
    [ "$DISPLAY" != ":" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY
    for _ in $(seq 300); do xdotool getdisplaygeometry >/dev/null 2>&1 && return; sleep 0.1; done
    fail "Xvfb did not start"
}

# start_pulse: a PulseAudio of the run's own, in a runtime directory of its own under $work,
# whose one output is a null sink (nul; what plays there is recorded from nul.monitor) and
# which any client of this user may use (no cookie to find). Exports XDG_RUNTIME_DIR, so the
# browsers and recorders started after it play to it and to nothing else.
start_pulse() {
    mkdir -p "$work/pulse/runtime" "$work/pulse/home"
    chmod 700 "$work/pulse/runtime"
    XDG_RUNTIME_DIR=$work/pulse/runtime HOME=$work/pulse/home \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=yes \
        --load="module-null-sink sink_name=nul" \
        --load="module-native-protocol-unix auth-anonymous=1" >"$work/pulse.log" 2>&1 &
    pulse_pid=$!
    export XDG_RUNTIME_DIR=$work/pulse/runtime
    for _ in $(seq 300); do
        pactl --server="unix:$XDG_RUNTIME_DIR/pulse/native" info >/dev/null 2>&1 && return
        kill -0 "$pulse_pid" 2>/dev/null || break
        sleep 0.1
    done
    fail "PulseAudio did not start: $(cat "$work/pulse.log")"
}

# stop_pulse: that PulseAudio ends, asked through its own runtime directory, else by its id.
stop_pulse() {
    XDG_RUNTIME_DIR=$work/pulse/runtime HOME=$work/pulse/home pulseaudio --kill 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pulse_pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pulse_pid" 2>/dev/null || true
    wait "$pulse_pid" 2>/dev/null || true
    pulse_pid=""
}

# start_game COMMAND...: runs it in the background, its output in $work/out.txt and
# $work/err.txt. In a sanitized build the X11, D-Bus and OpenGL libraries that SDL loads
# for a real window keep memory to the end; the unit tests check our own leaks.
start_game() {
    if [ -n "${DISPLAY:-}" ]; then
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$@" \
            >"$work/out.txt" 2>"$work/err.txt" &
    else
        "$@" >"$work/out.txt" 2>"$work/err.txt" &
    fi
    game_pid=$!
}

# Sets window to the game's window.
find_window() {
    window=$(timeout 60 xdotool search --sync --name '^Pyrrhex$' | head -n 1)
    [ -n "$window" ] || fail "no Pyrrhex window"
    window_size=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null |
        awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w, h }')
    xdotool windowfocus --sync "$window" 2>/dev/null
}

# close_when_sdl_up BINARY: closes the window the way a desktop's close does it for SDL
# (SIGTERM, which SDL turns into a window-close event) once SDL has taken the signal over,
# which it does as it starts. Until the process runs BINARY, it is still the shell or a
# launcher (env, setpriv) on its way there, whose handlers say nothing.
close_when_sdl_up() {
    local binary mask
    binary=$(readlink -f "$1")
    for _ in $(seq 400); do
        if [ "$(readlink -f "/proc/$game_pid/exe" 2>/dev/null)" = "$binary" ]; then
            mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$game_pid/status" 2>/dev/null) ||
                return 1
            if [ -n "$mask" ] && (((16#$mask >> 14) & 1)); then
                kill -TERM "$game_pid"
                return 0
            fi
        fi
        kill -0 "$game_pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# wait_for_end [SECONDS]: waits for the game to end; sets status.
wait_for_end() {
    for _ in $(seq $((${1:-10} * 10))); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end"
    wait "$game_pid"
    status=$?
    game_pid=""
}

size() { identify -format '%w %h' "$1"; }

# picture_size PICTURE: sets w and h to its size. The game's pictures do not change during
# a run, so each is asked once; pictures the script makes under $work every time.
declare -A e2e_sizes=()
picture_size() {
    case $1 in "$work"/*) read -r w h < <(size "$1"); return ;; esac
    [ -n "${e2e_sizes[$1]:-}" ] || e2e_sizes[$1]=$(size "$1")
    read -r w h <<<"${e2e_sizes[$1]}"
}

# Takes a screenshot of the window into $work/shot.png at the game's own 640x480, taking
# one pixel of every scale x scale block when the window is scaled (default scale 1).
shot() {
    import -window "$window" "$work/raw.png" 2>/dev/null || return 1
    if [ "${window_size:-}" = "640 480" ]; then
        cp "$work/raw.png" "$work/shot.png"
    else
        convert "$work/raw.png" -sample 640x480! "$work/shot.png"
    fi
}

# laid_over_changes_nothing PICTURE-READ X Y W H: the W x H rectangle of the last shot at
# (x, y) is left unchanged by the picture laid over it with its white left out (but for the
# rounding of the 16-bit display). One process: crop, lay over and count what differs.
laid_over_changes_nothing() {
    [ "$(convert "$work/shot.png" -crop "${4}x${5}+$2+$3" +repage \
        \( +clone \( "$1" -transparent white \) -composite \) \
        -fuzz 4% -metric AE -compare -format '%[distortion]' info: 2>/dev/null)" = 0 ]
}

# shows PICTURE X Y: the last shot shows the picture with its top-left corner at (x, y),
# but for the rounding of the 16-bit display. Pure white is the game's transparent colour:
# the picture laid over the shot with its white left out must change nothing.
shows() {
    local w h
    picture_size "$1"
    laid_over_changes_nothing "$1" "$2" "$3" "$w" "$h"
}

# shows_part PICTURE X Y W H: the shot shows that rectangle of a full-screen picture.
shows_part() { laid_over_changes_nothing "$1[${4}x${5}+$2+$3]" "$2" "$3" "$4" "$5"; }

# until_shown CHECK ARGS...: takes shots until the check holds, for 20 s at most.
until_shown() {
    local deadline=$((SECONDS + 20))
    while [ "$SECONDS" -lt "$deadline" ]; do
        shot && "$@" && return 0
        sleep 0.1
    done
    return 1
}

# title_entry N DATA: sets entry_x, entry_y to the centre of title entry N (0..5), from the
# sizes of the entry pictures: the box's top is (640 - their total height) / 2 and the first
# entry starts 2 pixels below it.
title_entry() {
    local names=(one-player two-players two-player-vs options highscore exit) sum=0 top e w h
    for e in "${names[@]}"; do
        picture_size "$2/images/title/$e.png"
        sum=$((sum + h))
    done
    top=$(((640 - sum) / 2 + 2))
    for ((e = 0; e < $1; e++)); do
        picture_size "$2/images/title/${names[$e]}.png"
        top=$((top + h))
    done
    picture_size "$2/images/title/${names[$1]}.png"
    entry_x=320
    entry_y=$((top + h / 2))
}

key() { xdotool key --window "$window" "$@"; }
# The click goes through the X server as a real one (XTEST), to the window under the pointer:
# SDL 1.2 itself reads the mouse from a child of the window xdotool finds, which a click sent
# to that window never reaches.
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; } # X Y

# --- Screens: each recogniser checks the last shot, with img the data tree's images/ ----
centred() { # PICTURE: shown in the middle of the screen
    local w h
    picture_size "$1"
    shows "$1" $(((640 - w) / 2)) $(((480 - h) / 2))
}
on_title() { shows "$img/title/title.png" 0 0; }
on_options() { # the heading, centred at the top
    local w h
    picture_size "$img/options/options.png"
    shows "$img/options/options.png" $(((640 - w) / 2)) 0
}
# A game: a stretch of lawn that nothing covers before the first wave.
on_game() { shows_part "$img/game/background.png" 40 140 120 60; }
paused() { centred "$img/game/paused.png"; }
# The high-score screen: the lawn below the sprayed texts, where a game shows its buckets.
on_highscore() { shows_part "$img/game/background.png" 40 400 560 39; }
on_name_entry() { shows "$img/highscore/highscore.png" 0 0; }

# native_title BINARY DATA_DIR: the native game's title, for a comparison: the game started
# with a home of its own under $work and no sound, its title shot into
# $work/native-title.png, then ended by Escape (its status in status).
native_title() {
    mkdir -p "$work/native-home"
    start_game env HOME="$work/native-home" PYRRHEX_DATA="$2" SDL_AUDIODRIVER=dummy "$1"
    find_window
    until_shown on_title || fail "the native title is not on screen"
    sleep 0.5
    shot && cp "$work/shot.png" "$work/native-title.png"
    key Escape
    wait_for_end 10
}

# --- In a game ---------------------------------------------------------------------------
# Keeps the score box of the last shot, for score_box_changed.
note_score() {
    shot && convert "$work/shot.png" -crop 192x32+416+2 +repage "$work/score0.png"
}
score_box_changed() {
    convert "$work/shot.png" -crop 192x32+416+2 +repage "$work/score.png"
    [ "$(compare -metric AE -fuzz 4% "$work/score.png" "$work/score0.png" null: 2>&1 |
        cut -d' ' -f1)" != 0 ]
}

# The centre of the lowest bomb on the lawn (its dark grey iron, which the lawn never
# shows), from a quarter-size sample of the last shot; fails when no bomb falls.
lowest_bomb_x() {
    convert "$work/shot.png" -crop 576x200+32+140 +repage -sample 25% -depth 8 txt:- |
        awk -F'[:(),]+' 'NR > 1 {
            m = $4; if ($5 > m) m = $5; if ($6 > m) m = $6
            d = $4 - $5; if (d < 0) d = -d
            if (m < 72 && d < 12) { n++; X[n] = $1; Y[n] = $2; if ($2 > low) low = $2 }
        }
        END {
            if (!n) exit 1
            for (i = 1; i <= n; i++) if (Y[i] > low - 8) { s += X[i]; c++ }
            printf "%d\n", 4 * s / c + 32
        }'
}
# Moves the buckets under the lowest bomb of the last shot; with no bomb in sight it fires:
# after a miss the next wave waits for that.
follow_bombs() {
    local bx
    if bx=$(lowest_bomb_x); then
        xdotool mousemove --window "$window" "$bx" 300
    else
        xdotool key --window "$window" space
    fi
}
# Follows the bombs until the score changes (a catch), 60 s at most.
catch_a_bomb() {
    local deadline=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$deadline" ]; do
        shot || continue
        # A missed bomb's white flash changes the box for 50 ms; a catch changes it for good.
        score_box_changed && sleep 0.3 && shot && score_box_changed && return 0
        follow_bombs
    done
    return 1
}
