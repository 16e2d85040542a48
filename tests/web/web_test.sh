#!/bin/bash
# SPDX-License-Identifier: MIT
# The site end to end: the native game's title, taken under Xvfb, is what the browser's
# title must look like; then web_test.mjs serves the site on 127.0.0.1 and plays it in
# headless chromium, silent_test.mjs plays it there on a page whose sound never starts,
# firefox_test.mjs plays it in headless Firefox ESR and webkit_test.mjs in WebKitGTK's
# MiniBrowser on the test's Xvfb, both with their sound running on a PulseAudio of the
# test's own, phone_test.mjs plays it on emulated phones by touch, and storage_test.mjs
# plays it in Chromium and Firefox where they refuse it storage, and page_test.mjs looks at
# its console and at its page restored from the back/forward cache; last next_build.sh builds
# the next build by make web and update_test.mjs serves the two in turn from a host of its
# own (host.mjs) to a returning player.
# Usage: web_test.sh SITE_DIR NATIVE_BUILD NODE_DIR   (NODE_DIR holds the test's node_modules)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
site=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
node_dir=$(cd "$3" && pwd)
data=$native/data
img=$data/images
e2e_setup

# The site carries the licence of every library in it: each file its list names is there.
[ -s "$site/licences/SOURCES.txt" ] || fail "the site has no licences/SOURCES.txt"
for f in $(grep -o '([A-Za-z_]*\.txt)' "$site/licences/SOURCES.txt" | tr -d '()'); do
    [ -s "$site/licences/$f" ] || fail "licences/SOURCES.txt names $f, which the site lacks"
done
grep -q 'href="licences/SOURCES.txt"' "$site/index.html" || fail "the page links no licences"
echo "ok   the site carries its libraries' licences, linked from the page"

start_xvfb 800x600
start_pulse

mkdir -p "$work/home"
start_game env HOME="$work/home" PYRRHEX_DATA="$data/" SDL_AUDIODRIVER=dummy "$native/src/pyrrhex"
find_window
until_shown on_title || fail "the native game shows no title"
# The title once the loading screen has gone: two shots alike in a row.
for _ in $(seq 50); do
    cp "$work/shot.png" "$work/before.png"
    sleep 0.2
    shot || continue
    [ "$(compare -metric AE "$work/shot.png" "$work/before.png" null: 2>&1 | cut -d' ' -f1)" = 0 ] &&
        break
done
cp "$work/shot.png" "$work/native-title.png"
key Escape
wait_for_end 20

# The scripts run beside their node_modules.
cp "$here"/*.mjs "$node_dir/"
status=0
node "$node_dir/web_test.mjs" "$site" "$data" "$work/native-title.png" "$work" || status=1
echo "--- on a page whose sound never starts"
node "$node_dir/silent_test.mjs" "$site" "$data" "$work" || status=1
echo "--- in Firefox ESR"
node "$node_dir/firefox_test.mjs" "$site" "$data" "$work/native-title.png" "$work" || status=1
echo "--- in WebKit"
node "$node_dir/webkit_test.mjs" "$site" "$data" "$work/native-title.png" "$work" || status=1
# The same site on phones, by touch alone.
node "$node_dir/phone_test.mjs" "$site" "$data" "$work" "$here/../../web" || status=1
echo "--- where the browser refuses storage, and one store at a time where it grants it"
node "$node_dir/storage_test.mjs" "$site" "$data" "$work" || status=1
echo "--- the page's console, and the page kept in the back/forward cache"
node "$node_dir/page_test.mjs" "$site" "$data" "$work" || status=1
echo "--- a returning player gets the next build, whole"
next=$(dirname "$site")/next
if "$here/next_build.sh" "$here/../.." "$(dirname "$site")" "$data" "$next"; then
    node "$node_dir/update_test.mjs" "$site" "$next/build-web/site" "$data" "$work" || status=1
else
    status=1
fi
exit $status
