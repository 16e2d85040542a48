#!/bin/bash
# SPDX-License-Identifier: MIT
# Where the time of `make test` and `make check` goes: a fresh clone of the repository is
# set up, built and tested phase by phase on the chosen processors, each phase's real time
# is printed, then the five slowest tests of each suite run and the compile time (CPU
# seconds) of each folder of the build. As root it also builds, installs and purges the
# Debian package, as `make check` does.
# Usage: bench/test_phases.sh [CPUS] [WORKDIR]   e.g. bench/test_phases.sh 0,1
set -u
repo=$(cd "$(dirname "$0")/.." && pwd)
cpus=${1:-0-$(($(nproc) - 1))}
work=${2:-$(mktemp -d /tmp/pyrrhex-phases-XXXXXX)}
clone=$work/clone
rm -rf "$clone"
git clone -q "$repo" "$clone" || exit 1
cd "$clone" || exit 1
jobs=$(taskset -c "$cpus" nproc)

# Each compile's CPU seconds, for the per-folder table.
cat >"$work/compile.sh" <<'WRAP'
#!/bin/bash
out=?; prev=
for a in "$@"; do [ "$prev" = -o ] && out=$a; prev=$a; done
/usr/bin/time -a -o "$PHASES_COMPILE_LOG" -f "%U %S $PWD/$out" "$@"
WRAP
chmod +x "$work/compile.sh"
export PHASES_COMPILE_LOG=$work/compile.log
: >"$PHASES_COMPILE_LOG"

phase() { # NAME COMMAND...
    local name=$1 start end
    shift
    start=$(date +%s.%N)
    taskset -c "$cpus" "$@" >"$work/$name.log" 2>&1 || echo "$name failed: see $work/$name.log"
    end=$(date +%s.%N)
    printf '%-22s %7.1f s\n' "$name" "$(echo "$end - $start" | bc)"
}

echo "on $jobs processors ($cpus), in $work"
phase apt make deps
phase configure_and_build make build JOBS="$jobs" \
    CMAKE_FLAGS=-DCMAKE_CXX_COMPILER_LAUNCHER="$work/compile.sh"
phase suite make test JOBS="$jobs"
phase sanitized make test-sanitize JOBS="$jobs"
phase valgrind make test-valgrind JOBS="$jobs"
[ "$(id -u)" = 0 ] && phase package make test-deb JOBS="$jobs"

for log in suite sanitized valgrind; do
    echo "slowest tests of $log:"
    sed -nE 's/.*(Test|MemCheck) +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\3 \2/p' "$work/$log.log" |
        sort -rn | head -n 5 | awk '{ printf "  %7.2f s  %s\n", $1, $2 }'
done
echo "compile CPU seconds by folder (g++ build):"
awk -v root="$clone/build/" '{
        f = $3; sub(root, "", f); split(f, p, "/CMakeFiles/"); s[p[1]] += $1 + $2; t += $1 + $2
    }
    END { for (d in s) printf "  %7.1f  %s\n", s[d], d; printf "  %7.1f  all\n", t }' \
    "$PHASES_COMPILE_LOG" | sort -rn | head -n 12
