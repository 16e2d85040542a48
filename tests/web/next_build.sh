#!/bin/bash
# SPDX-License-Identifier: MIT
# The next build of the site, for the test of updates: this tree copied into OUT_DIR (what
# git tracks or would add; without git, all but the builds) with a new version in its changelog, a changed page and a changed
# program (a function of its own exported), built there by `make web` with the native
# build's data tree as it is and the Debian sources already fetched; its site lands in
# OUT_DIR/build-web/site. Prints how long the build took.
# Usage: next_build.sh TREE WEB_BUILD DATA_DIR OUT_DIR
set -eu
tree=$(cd "$1" && pwd)
web_build=$(cd "$2" && pwd)
data=$(cd "$3" && pwd)
out=$4
rm -rf "$out"
mkdir -p "$out/build-web"
out=$(cd "$out" && pwd)
cd "$tree"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        tar --null --ignore-failed-read -T - -cf - | tar -xf - -C "$out"
else
    tar --exclude=./.git --exclude='./build*' --exclude='./dist' -cf - . | tar -xf - -C "$out"
fi
cp -a "$web_build/debian" "$out/build-web/"

cd "$out"
# The next upstream version, packaged as its first Debian revision (1.0.0-1 gives 1.0.1-1).
version=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
next=$(echo "${version%-*}" | awk -F. -v OFS=. '{ $NF = $NF + 1; print }')-1
trailer=$(grep -m1 '^ -- ' packaging/debian/changelog)
{
    printf 'pyrrhex (%s) unstable; urgency=medium\n\n  * The next build.\n\n%s\n\n' "$next" "$trailer"
    cat packaging/debian/changelog
} >changelog.next
mv changelog.next packaging/debian/changelog
sed -i 's|<head>|<head>\n<meta name="pyrrhex-build" content="next">|' web/index.html
grep -q 'name="pyrrhex-build"' web/index.html || { echo "next_build.sh: the page has no <head>" >&2; exit 1; }
cat >>src/system/system_emscripten.cpp <<'CPP'

// The next build's own mark.
extern "C" __attribute__((used)) int pyrrhex_next_build() { return 1; }
CPP

start=$(date +%s.%N)
env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make web WEB_DATA="$data" JOBS="${JOBS:-$(nproc)}" >"$out/build.log" 2>&1 ||
    { tail -40 "$out/build.log" >&2; echo "next_build.sh: the next build failed" >&2; exit 1; }
end=$(date +%s.%N)
awk -v a="$start" -v b="$end" -v v="$next" 'BEGIN { printf "the next build %s built by make web in %.1f s\n", v, b - a }'
