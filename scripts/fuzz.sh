#!/usr/bin/env bash
# Builds the exchange-file reader's fuzz target (clang, libFuzzer, ASan, UBSan) in build/fuzz and
# runs it on the seed corpus for a bounded time. Exits non-zero on any finding.
# Usage: scripts/fuzz.sh [seconds]   (default 60; a long run: FUZZ_SEED=$RANDOM scripts/fuzz.sh 3600)
# The seed is fixed unless FUZZ_SEED says otherwise, so a short run repeats what was explored before.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

# New inputs go to build/fuzz/corpus; the seeds in tests/fuzz/corpus are only read.
mkdir -p build/fuzz/corpus build/fuzz/artifacts
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
build/fuzz/tests/fuzz/reader_fuzz build/fuzz/corpus tests/fuzz/corpus \
  -dict=tests/fuzz/reader.dict -seed="${FUZZ_SEED:-20261222}" -max_total_time="$seconds" -timeout=10 -max_len=65536 \
  -rss_limit_mb=2048 -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1
