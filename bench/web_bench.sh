#!/bin/bash
# SPDX-License-Identifier: MIT
# The site's figures, run beside the test's node packages: in headless chromium
# bench/web_bench.mjs (load, size, spraying), bench/web_cpu.mjs (the CPU of play and of the
# idle title beside a bare program's, the frame period, the sound's latency), then
# bench/phone_bench.mjs on a phone; last bench/web_engines.mjs, the spraying in Firefox ESR
# and WebKit, with their sound on a PulseAudio of the run's own and WebKit on its own Xvfb.
# Usage: web_bench.sh SITE_DIR BENCH_SITE_DIR NODE_DIR [RUNS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/lib.sh"
e2e_setup
cp "$here/web_bench.mjs" "$here/web_cpu.mjs" "$here/phone_bench.mjs" "$here/web_engines.mjs" \
   "$here/../tests/web/site.mjs" "$here/../tests/web/webdriver.mjs" "$3/"
node "$3/web_bench.mjs" "$1" "$2" "${4:-5}"
node "$3/web_cpu.mjs" "$1" "$2"
# The same site on an emulated phone: a tap's answer, and visits over 4G and offline.
node "$3/phone_bench.mjs" "$1" "${4:-5}"
start_xvfb 800x600
start_pulse
node "$3/web_engines.mjs" "$2"
