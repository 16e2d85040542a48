#!/bin/sh
# SPDX-License-Identifier: MIT
# The site's figures in headless chromium, run beside the test's node packages:
# bench/web_bench.mjs (load, size, spraying), bench/web_cpu.mjs (the CPU of play and of the
# idle title beside a bare program's, the frame period, the sound's latency), then
# bench/phone_bench.mjs on a phone.
# Usage: web_bench.sh SITE_DIR BENCH_SITE_DIR NODE_DIR [RUNS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cp "$here/web_bench.mjs" "$here/web_cpu.mjs" "$here/phone_bench.mjs" "$here/../tests/web/site.mjs" \
   "$3/"
node "$3/web_bench.mjs" "$1" "$2" "${4:-5}"
node "$3/web_cpu.mjs" "$1" "$2"
# The same site on an emulated phone: a tap's answer, and visits over 4G and offline.
node "$3/phone_bench.mjs" "$1" "${4:-5}"
