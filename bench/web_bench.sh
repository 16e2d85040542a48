#!/bin/sh
# SPDX-License-Identifier: MIT
# The site's figures (bench/web_bench.mjs) in headless chromium, run beside the test's node
# packages.
# Usage: web_bench.sh SITE_DIR BENCH_SITE_DIR NODE_DIR [RUNS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cp "$here/web_bench.mjs" "$here/../tests/web/site.mjs" "$3/"
exec node "$3/web_bench.mjs" "$1" "$2" "${4:-5}"
