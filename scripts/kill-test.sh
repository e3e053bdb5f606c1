#!/usr/bin/env bash
# Kills velka-svg while it replaces its picture: SIGKILL at a random moment from 0 to 20 ms after
# its temporary reached the picture's full size, when the rename is near (Windows), or (where the
# temporary has no name to watch) at a random moment from 30 % to 100 % of a run's time. The old
# picture or the new one must be there after every kill, whole, and the next run must leave
# nothing beside it.
# Usage: scripts/kill-test.sh VELKA_SVG [KILLS]   (a .exe runs under Wine, after scripts/wine-env.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/needs.sh
[ -f "${1:-}" ] || { echo "scripts/kill-test.sh: no program ${1:-(none given)}: build its preset first" >&2; exit 1; }
program=$(realpath "$1")
case "$program" in *.exe) needs wine wineserver ;; esac
kills=${2:-80}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/k"

run() {
  case "$program" in
    *.exe) exec wine "$program" "$@" ;;
    *) exec "$program" "$@" ;;
  esac
}
out_arg() {
  case "$program" in
    *.exe) echo 'k\picture.svg' ;;
    *) echo k/picture.svg ;;
  esac
}

# A drawing large enough that the save takes a while, and a small one for the old picture.
awk 'BEGIN { print "hq"; for (i = 0; i < 300000; i++) printf "%d 0 %d 100\n", i, i + 5 }' >"$work/big.txt"
printf 'hq\n0 0 10 10\n' >"$work/small.txt"
cd "$work"
now_ms() { echo $(($(date +%s%N) / 1000000)); }
start=$(now_ms)
(run big.txt -o "$(out_arg)")
took=$(($(now_ms) - start))
mv k/picture.svg new.svg
(run small.txt -o "$(out_arg)")
mv k/picture.svg old.svg
full=$(stat -c %s new.svg)

lost=0 torn=0 timed=0 old=0
for ((i = 0; i < kills; i++)); do
  rm -f k/*
  cp old.svg k/picture.svg
  case "$program" in
    *.exe) deadline=$(($(now_ms) + 100 * took)) ;;  # Windows names its temporary: watch it
    *) deadline=$(($(now_ms) + took * 3 / 10 + RANDOM % (took * 7 / 10 + 1))) ;;
  esac
  (run big.txt -o "$(out_arg)") &
  pid=$!
  seen=0
  # wait for the temporary (any other name in k/) to reach full size, or for the deadline
  while kill -0 "$pid" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do
    for f in k/*; do
      [ "$f" = k/picture.svg ] && continue
      [ -f "$f" ] || continue
      if [ "$(stat -c %s "$f" 2>/dev/null || echo 0)" -ge "$full" ]; then seen=1; fi
    done
    [ "$seen" = 1 ] && break
    sleep 0.001
  done
  [ "$seen" = 1 ] && sleep "0.0$(printf '%02d' $((RANDOM % 21)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ "$seen" = 1 ] || timed=$((timed + 1))
  if [ ! -f k/picture.svg ]; then
    lost=$((lost + 1))
    echo "kill-test: kill $i: no k/picture.svg, left: $(ls k | tr '\n' ' ')" >&2
  elif cmp -s k/picture.svg old.svg; then
    old=$((old + 1))
  elif ! cmp -s k/picture.svg new.svg; then
    torn=$((torn + 1))
    echo "kill-test: kill $i: k/picture.svg is neither the old picture nor the new one" >&2
  fi
done

# a later run removes what the killed ones left
(run small.txt -o "$(out_arg)")
left=$(ls k | grep -v '^picture\.svg$' || true)
echo "kill-test: $kills kills ($timed without the temporary seen full; $old before the rename): $lost lost the picture, $torn tore it"
status=0
if [ "$lost" -ne 0 ] || [ "$torn" -ne 0 ]; then status=1; fi
if [ -n "$left" ]; then
  echo "kill-test: left beside the picture after a later run: $left" >&2
  status=1
fi
exit $status
