#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan, UBSan) in build/fuzz and runs one of them on its
# seed corpus for a bounded time. Exits non-zero on any finding.
#   reader   any bytes as the exchange file: reading neither crashes nor breaks the model (default)
#   numbers  the fast StrToD and DToStr against the reference versions, value by value
# Usage: scripts/fuzz.sh [seconds [reader|numbers]]   (default 60 reader; a long run:
#        FUZZ_SEED=$RANDOM scripts/fuzz.sh 3600)
# The seed is fixed unless FUZZ_SEED says otherwise, so a short run repeats what was explored before.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
target=${2:-reader}
case "$target" in
  reader) corpus=build/fuzz/corpus seeds=tests/fuzz/corpus dict=tests/fuzz/reader.dict max_len=65536 ;;
  numbers) corpus=build/fuzz/corpus-numbers seeds=tests/fuzz/numbers_corpus dict=tests/fuzz/numbers.dict max_len=256 ;;
  *) echo "usage: scripts/fuzz.sh [seconds [reader|numbers]]" >&2; exit 64 ;;
esac
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

# New inputs go to the build's corpus; the seeds in tests/fuzz are only read.
mkdir -p "$corpus" build/fuzz/artifacts
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
"build/fuzz/tests/fuzz/${target}_fuzz" "$corpus" "$seeds" \
  -dict="$dict" -seed="${FUZZ_SEED:-20261222}" -max_total_time="$seconds" -timeout=10 -max_len="$max_len" \
  -rss_limit_mb=2048 -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1
