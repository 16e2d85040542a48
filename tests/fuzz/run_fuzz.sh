#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the options-file fuzzer from the corpus of real files, keeping what it finds in a
# scratch corpus that is removed afterwards. Any further arguments go to libFuzzer
# (-runs=N, -max_total_time=S, -jobs=N ...). A fault leaves its input in ARTIFACT_DIR.
# Usage: run_fuzz.sh FUZZER CORPUS_DIR ARTIFACT_DIR [LIBFUZZER_OPTION...]
set -eu
fuzzer=$1
corpus=$2
artifacts=$3
shift 3
scratch=$(mktemp -d /tmp/pyrrhex-fuzz-corpus-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$artifacts"
"$fuzzer" -seed=1 -max_len=4096 -dict="$(dirname "$0")/options.dict" \
    -artifact_prefix="$artifacts/" "$@" "$scratch" "$corpus"
