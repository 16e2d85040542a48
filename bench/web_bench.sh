#!/bin/sh
# SPDX-License-Identifier: MIT
# The site's figures (bench/web_bench.mjs, then bench/phone_bench.mjs on a phone) in
# headless chromium, run beside the test's node packages.
# Usage: web_bench.sh SITE_DIR BENCH_SITE_DIR NODE_DIR [RUNS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cp "$here/web_bench.mjs" "$here/phone_bench.mjs" "$here/../tests/web/site.mjs" "$3/"
node "$3/web_bench.mjs" "$1" "$2" "${4:-5}"
# The same site on an emulated phone: a tap's answer, and visits over 4G and offline.
node "$3/phone_bench.mjs" "$1" "${4:-5}"
