#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan, UBSan) in build/fuzz and runs them on their
# seed corpora for a bounded time, side by side, each on one core. Exits non-zero on any finding.
# Usage: scripts/fuzz.sh [seconds] [target[=seconds]...]
#   no target: the exchange-file reader for the given seconds (default 60), the whole pipeline
#   and the settings file reader for half of that each
#   targets: reader, pipeline, settings, numbers (the fast StrToD and DToStr against the plain
#   versions, value by value) or extended (SoftExtended against the x87 hardware), each for its
#   own seconds or the given ones: scripts/fuzz.sh 60 reader pipeline=30 numbers=20
# Each target's output goes to build/fuzz/logs/TARGET.log; its closing lines are printed (all of
# its last lines when it failed).
# A long run: FUZZ_SEED=$RANDOM scripts/fuzz.sh 3600 pipeline
# The seed is fixed unless FUZZ_SEED says otherwise, so a short run repeats what was explored before.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/fuzz.sh [seconds] [reader|pipeline|settings|numbers|extended[=seconds]]..." >&2
  exit 64
}
seconds=${1:-60}
[[ "$seconds" =~ ^[0-9]+$ ]] || usage
shift $(( $# > 0 ? 1 : 0 ))
targets=()  # "NAME SECONDS"
if [[ $# -eq 0 ]]; then
  others=$(( seconds / 2 > 0 ? seconds / 2 : 1 ))  # the pipeline's and the settings' share
  targets=("reader $seconds" "pipeline $others" "settings $others")
fi
for arg in "$@"; do
  name=${arg%%=*}
  time=$seconds
  [[ "$arg" == *=* ]] && time=${arg#*=}
  case "$name" in reader|pipeline|settings|numbers|extended) ;; *) usage ;; esac
  [[ "$time" =~ ^[0-9]+$ ]] || usage
  targets+=("$name $time")
done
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
# fuzz TARGET SECONDS: the target on its corpora, in place of the shell that runs this. New inputs go to the folders under build/fuzz;
# the seeds in tests/fuzz are only read.
fuzz() {
  local target=$1 time=$2 max_len=65536 corpora
  case "$target" in
    reader) corpora=(build/fuzz/corpus tests/fuzz/corpus -dict=tests/fuzz/reader.dict) ;;
    pipeline) corpora=(build/fuzz/corpus-pipeline tests/fuzz/corpus tests/fuzz/corpus-pipeline
                       -dict=tests/fuzz/reader.dict) ;;
    settings) corpora=(build/fuzz/corpus-settings tests/fuzz/corpus-settings) ;;
    numbers) corpora=(build/fuzz/corpus-numbers tests/fuzz/numbers_corpus -dict=tests/fuzz/numbers.dict)
             max_len=256 ;;
    extended) corpora=(build/fuzz/corpus-extended tests/fuzz/extended_corpus)
              max_len=280 ;;  # ten sets of operands
  esac
  mkdir -p build/fuzz/artifacts "${corpora[0]}"
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
  exec "build/fuzz/tests/fuzz/${target}_fuzz" "${corpora[@]}" \
    -seed="${FUZZ_SEED:-20261222}" -max_total_time="$time" -timeout=10 -max_len="$max_len" \
    -rss_limit_mb=2048 -artifact_prefix="build/fuzz/artifacts/${target}-" -print_final_stats=1
}

mkdir -p build/fuzz/logs
pids=()
# A target still running when this script stops is ended with it.
trap 'for pid in "${pids[@]}"; do [[ -z "$pid" ]] || kill "$pid" 2>/dev/null || true; done; rm -rf "$TMPDIR"' EXIT
for entry in "${targets[@]}"; do
  read -r name time <<<"$entry"
  echo "== ${name}_fuzz for ${time} s (build/fuzz/logs/$name.log)"
  fuzz "$name" "$time" >"build/fuzz/logs/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  read -r name time <<<"${targets[i]}"
  status=0
  wait "${pids[i]}" || status=$?
  pids[i]=
  log=build/fuzz/logs/$name.log
  if [[ $status -eq 0 ]]; then
    echo "== ${name}_fuzz: no finding in ${time} s"
    grep -E '^(Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb|stat::new_units_added)' "$log" || true
  else
    echo "== ${name}_fuzz: FAILED (exit status $status); the last lines of $log:"
    tail -n 120 "$log"
    failed=1
  fi
done
exit "$failed"
