#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan, UBSan) in build/fuzz and runs them on their
# seed corpora for a bounded time. Exits non-zero on any finding.
# Usage: scripts/fuzz.sh [seconds] [target]
#   no target: the exchange-file reader for the given seconds (default 60), then the whole
#   pipeline and the settings file reader for half of that each
#   target: reader, pipeline, settings, numbers (the fast StrToD and DToStr against the plain
#   versions, value by value) or extended (SoftExtended against the x87 hardware) alone, for the
#   given seconds
# A long run: FUZZ_SEED=$RANDOM scripts/fuzz.sh 3600 pipeline
# The seed is fixed unless FUZZ_SEED says otherwise, so a short run repeats what was explored before.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
only=${2:-}
case "$only" in
  ""|reader|pipeline|settings|numbers|extended) ;;
  *) echo "usage: scripts/fuzz.sh [seconds] [reader|pipeline|settings|numbers|extended]" >&2; exit 64 ;;
esac
source scripts/needs.sh
needs cmake make clang clang++
needs_package libclang-rt-14-dev
jobs=$(nproc 2>/dev/null || echo 2)
(( jobs > 8 )) && jobs=8  # a shared machine
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

# The targets' files go to a folder of this run, removed at the end whatever the targets leave.
# The pipeline flushes every file it saves to the disk: a folder in memory keeps it fast.
base=${TMPDIR:-/tmp}
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then base=/dev/shm; fi
TMPDIR=$(mktemp -d "$base/velka-fuzz.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

# run TARGET SECONDS NEW-CORPUS SEED-CORPUS... [-- LIBFUZZER-OPTIONS...]
# New inputs go to the folder under build/fuzz; the seeds in tests/fuzz are only read.
run() {
  local target=$1 time=$2 max_len=65536
  shift 2
  [[ "$target" == numbers ]] && max_len=256
  [[ "$target" == extended ]] && max_len=280  # ten sets of operands
  mkdir -p build/fuzz/artifacts "$1"
  echo "== ${target}_fuzz for ${time} s"
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
  "build/fuzz/tests/fuzz/${target}_fuzz" "$@" \
    -seed="${FUZZ_SEED:-20261222}" -max_total_time="$time" -timeout=10 -max_len="$max_len" \
    -rss_limit_mb=2048 -artifact_prefix="build/fuzz/artifacts/${target}-" -print_final_stats=1
}

others=$(( seconds / 2 > 0 ? seconds / 2 : 1 ))  # the pipeline's and the settings' share of a full run
[[ -n "$only" ]] && others=$seconds
if [[ -z "$only" || "$only" == reader ]]; then
  run reader "$seconds" build/fuzz/corpus tests/fuzz/corpus -dict=tests/fuzz/reader.dict
fi
if [[ -z "$only" || "$only" == pipeline ]]; then
  run pipeline "$others" build/fuzz/corpus-pipeline tests/fuzz/corpus \
    tests/fuzz/corpus-pipeline -dict=tests/fuzz/reader.dict
fi
if [[ -z "$only" || "$only" == settings ]]; then
  run settings "$others" build/fuzz/corpus-settings tests/fuzz/corpus-settings
fi
if [[ "$only" == numbers ]]; then
  run numbers "$seconds" build/fuzz/corpus-numbers tests/fuzz/numbers_corpus -dict=tests/fuzz/numbers.dict
fi
if [[ "$only" == extended ]]; then
  run extended "$seconds" build/fuzz/corpus-extended tests/fuzz/extended_corpus
fi
