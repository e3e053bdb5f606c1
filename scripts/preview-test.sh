#!/usr/bin/env bash
# The SVG preview from the outside. The worked example's picture (hdim --svg) is rasterised with
# rsvg-convert and checked at pixels whose places follow from its view box: the dimension line,
# both extension lines and both marks in the commands' colour, the selection in grey, the
# indicated points in red, white where nothing is drawn; the text is in the file with its value.
# The primitives of one style share paths: tests/preview/runs.txt is checked at pixels where a
# later line of another style lies over an earlier one, where filled shapes of one colour given
# in either direction overlap, in a ring's hole, and in both halves of a solid whose sides cross.
# A picture of a million entities (the benchmarks' synthetic file) must load in rsvg-convert,
# which refuses more than a million XML elements.
# Every picture the tests write goes through xmllint --noout: the unit tests' own, velka-svg's
# of the examples and of the fuzz corpus, hdim's.
# Usage: scripts/preview-test.sh [NATIVE_BUILD] [MINGW_BUILD]   (default build/native; with a
#        MINGW_BUILD, velka-svg.exe and hdim.exe under Wine as well, after scripts/wine-env.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/needs.sh
needs rsvg-convert xmllint convert
needs_locale ja_JP.UTF-8
# A Japanese user's settings on both sides, as scripts/compare-platforms.sh has them: code page 932
# for files without a mark (Wine takes it from the locale), a full stop and comma grouping.
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
native=${1:-build/native}
mingw=${2:-}
for program in "$native/hdim" "$native/velka-svg" ${mingw:+"$mingw/hdim.exe" "$mingw/velka-svg.exe"}; do
  [ -f "$program" ] || { echo "scripts/preview-test.sh: no program $program: build its preset first" >&2; exit 1; }
done
[ -z "$mingw" ] || needs wine wineserver
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "preview-test: FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs a program; a Windows executable under Wine.
run() {
  case "$1" in
    *.exe) wine "$@" ;;
    *) "$@" ;;
  esac
}

# The picture's map from drawing to view box: data-velka-map="X0 Y1 S M".
read_map() {
  sed -n 's/.*data-velka-map="\([^"]*\)".*/\1/p' "$1" | head -1
}

# The colour at the drawing's point (x, y) of a rasterised picture, judged in a 5 by 5 pixel
# window: "white" when nothing is drawn there, else the best fit of the darkest pixel as a
# coverage of the expected colour over white.
# check_pixel PNG MAP X Y EXPECTED(r,g,b or white) WHAT
check_pixel() {
  local png=$1 map=$2 x=$3 y=$4 want=$5 what=$6
  local px py
  read -r px py < <(awk -v m="$map" -v x="$x" -v y="$y" 'BEGIN {
    split(m, a, " "); printf "%d %d\n", a[4] + (x - a[1]) * a[3], a[4] + (a[2] - y) * a[3] }')
  local verdict
  verdict=$(convert "$png" -crop "5x5+$((px - 2))+$((py - 2))" +repage txt:- | awk -v want="$want" '
    /^#/ { next }
    {
      lp = index($0, "("); rp = index($0, ")")
      split(substr($0, lp + 1, rp - lp - 1), c, ",")
      r = c[1] + 0; g = c[2] + 0; b = c[3] + 0
      if (r < 250 || g < 250 || b < 250) drawn = 1
      if (want == "white") next
      split(want, e, ",")
      num = 0; den = 0
      for (i = 1; i <= 3; i++) { p = (i == 1 ? r : i == 2 ? g : b); num += (p - 255) * (e[i] - 255); den += (e[i] - 255) ^ 2 }
      alpha = den > 0 ? num / den : 0
      worst = 0
      for (i = 1; i <= 3; i++) {
        p = (i == 1 ? r : i == 2 ? g : b); d = p - (255 + alpha * (e[i] - 255)); if (d < 0) d = -d
        if (d > worst) worst = d
      }
      if (alpha > best) { best = alpha; bestWorst = worst }
    }
    END {
      if (want == "white") { print (drawn ? "drawn" : "ok"); exit }
      print ((best >= 0.45 && bestWorst <= 40) ? "ok" : sprintf("coverage %.2f, off by %d", best, bestWorst))
    }')
  [ "$verdict" = ok ] || fail "$png: $what at ($x, $y), pixel ($px, $py): expected $want, $verdict"
}

# The worked example's picture: hdim --svg on the bundled exchange file with the pen colour
# changed to PEN, so that the commands come out in that colour.
# check_example HDIM PEN RGB LABEL
check_example() {
  local hdim=$1 pen=$2 rgb=$3 label=$4
  local dir="$work/$label"
  mkdir -p "$dir"
  sed "s/^lc2\r\$/lc$pen\r/" examples/JWC_TEMP.TXT >"$dir/JWC_TEMP.TXT"
  run "$hdim" --dir "$dir" --svg "$dir/run.svg" ||
    { fail "$label: hdim --svg exited with $?"; return; }
  rsvg-convert "$dir/run.svg" -o "$dir/run.png" || { fail "$label: rsvg-convert refused the picture"; return; }
  local map
  map=$(read_map "$dir/run.svg")
  [ -n "$map" ] || { fail "$label: no data-velka-map"; return; }
  grep -q 'aria-label="1,000\.000"' "$dir/run.svg" || fail "$label: the text 1,000.000 is not in the picture"
  local png="$dir/run.png"
  # the commands: extension lines at x 0 and 1000 from y 100 to 400, the dimension line at 300,
  # open triangles 100 long, 40 wide, their tips at the line's ends
  check_pixel "$png" "$map" 250 300 "$rgb" "$label: dimension line"
  check_pixel "$png" "$map" 750 300 "$rgb" "$label: dimension line"
  check_pixel "$png" "$map" 0 150 "$rgb" "$label: extension line at P1"
  check_pixel "$png" "$map" 0 390 "$rgb" "$label: extension line at P1"
  check_pixel "$png" "$map" 1000 150 "$rgb" "$label: extension line at P2"
  check_pixel "$png" "$map" 1000 390 "$rgb" "$label: extension line at P2"
  check_pixel "$png" "$map" 100 312 "$rgb" "$label: start mark's base"
  check_pixel "$png" "$map" 50 310 "$rgb" "$label: start mark's side"
  check_pixel "$png" "$map" 900 288 "$rgb" "$label: end mark's base"
  check_pixel "$png" "$map" 950 290 "$rgb" "$label: end mark's side"
  # the host's selection in grey, the indicated point 3 in red (its ring's top, 5 pixels up)
  check_pixel "$png" "$map" 250 0 "160,160,160" "$label: the selected wall line"
  local ring
  ring=$(awk -v m="$map" 'BEGIN { split(m, a, " "); print 300 + 5 / a[3] }')
  check_pixel "$png" "$map" 500 "$ring" "224,0,0" "$label: indicated point 3"
  # nothing: inside the open triangle, the gap above the measured points, beyond the overshoot,
  # between the dimension line and the wall
  check_pixel "$png" "$map" 70 308 white "$label: inside the start mark"
  check_pixel "$png" "$map" 0 55 white "$label: the gap at P1"
  check_pixel "$png" "$map" 1000 55 white "$label: the gap at P2"
  check_pixel "$png" "$map" 0 450 white "$label: above the extension line at P1"
  check_pixel "$png" "$map" 500 150 white "$label: between the dimension line and the wall"
  check_pixel "$png" "$map" 100 450 white "$label: left of the text"
}

# The runs fixture drawn by velka-svg (SVG), checked at its pixels.
# check_runs SVG LABEL
check_runs() {
  local svg=$1 label=$2
  local dir="$work/$label"
  mkdir -p "$dir"
  run "$svg" tests/preview/runs.txt -o "$dir/runs.svg" || { fail "$label: velka-svg exited with $?"; return; }
  rsvg-convert "$dir/runs.svg" -o "$dir/runs.png" || { fail "$label: rsvg-convert refused the picture"; return; }
  local map png="$dir/runs.png"
  map=$(read_map "$dir/runs.svg")
  # green, magenta across it, green again: each crossing in the later line's colour
  check_pixel "$png" "$map" 20 90 "192,0,192" "$label: a line over an earlier one of another style"
  check_pixel "$png" "$map" 20 85 "0,192,0" "$label: a line of the first style over the one between"
  check_pixel "$png" "$map" 30 3 "255,0,0" "$label: a triangle"
  check_pixel "$png" "$map" 10 10 "255,0,0" "$label: a triangle over one of the other direction"
  check_pixel "$png" "$map" 70 31 "255,0,0" "$label: the ring"
  check_pixel "$png" "$map" 70 20 "255,0,0" "$label: a square in the ring's hole"
  check_pixel "$png" "$map" 70 25.8 white "$label: the ring's hole"
  check_pixel "$png" "$map" 88 80 "255,0,0" "$label: a triangle over a half of the crossed solid"
  check_pixel "$png" "$map" 53 80 "255,0,0" "$label: a triangle over the other half"
  check_pixel "$png" "$map" 70 65 white "$label: between the halves of the crossed solid"
}

# velka-svg on the synthetic file of a million entities; rsvg-convert must load the picture.
# check_large SVG LABEL
check_large() {
  local svg=$1 label=$2
  local dir="$work/$label"
  mkdir -p "$dir"
  [ -x "$native/bench/synthetic_file" ] || { fail "$native/bench/synthetic_file is not built"; return; }
  "$native/bench/synthetic_file" 1000000 "$dir/large.txt" || { fail "synthetic_file exited with $?"; return; }
  run "$svg" "$dir/large.txt" -o "$dir/large.svg" || { fail "$label: velka-svg on a million entities exited with $?"; return; }
  rm -f "$dir/large.txt"
  if ! rsvg-convert "$dir/large.svg" -o "$dir/large.png" 2>"$dir/rsvg.err"; then
    fail "$label: rsvg-convert refused the picture of a million entities: $(head -1 "$dir/rsvg.err")"
  fi
  rm -f "$dir/large.png"
}

# Renders the examples and every fuzz seed with velka-svg into DIR.
render_corpus() {
  local svg=$1 dir=$2
  mkdir -p "$dir"
  local f status
  for f in examples/JWC_TEMP.TXT tests/fuzz/corpus/*; do
    status=0
    run "$svg" "$f" -o "$dir/$(basename "$f").svg" || status=$?
    [ "$status" -eq 0 ] || fail "$svg $f exited with $status"
  done
}

lint_all() {
  local n=0 f
  while IFS= read -r -d '' f; do
    xmllint --noout "$f" || fail "xmllint: $f"
    n=$((n + 1))
  done < <(find "$work" -name '*.svg' -print0)
  echo "preview-test: xmllint --noout on $n pictures"
  [ "$n" -gt 0 ] || fail "no pictures were written"
}

echo "preview-test: native ($native)"
VELKA_PREVIEW_PICTURES="$work/unit" "$native/tests/preview_test" --gtest_brief=1 >/dev/null ||
  fail "preview_test"
check_example "$native/hdim" 2 "0,0,0" native-black
check_example "$native/hdim" 5 "192,0,192" native-colour5
# the README shows the worked example's picture as the preview draws it now
cmp -s "$work/native-black/run.svg" docs/example.svg ||
  fail "docs/example.svg is not the worked example's picture: hdim --dir <copy of examples> --svg docs/example.svg"
render_corpus "$native/velka-svg" "$work/native-corpus"
check_runs "$native/velka-svg" native-runs
check_large "$native/velka-svg" native-large

if [ -n "$mingw" ]; then
  echo "preview-test: Windows ($mingw) under Wine"
  source scripts/wine-env.sh
  check_example "$mingw/hdim.exe" 2 "0,0,0" wine-black
  check_example "$mingw/hdim.exe" 5 "192,0,192" wine-colour5
  render_corpus "$mingw/velka-svg.exe" "$work/wine-corpus"
  check_runs "$mingw/velka-svg.exe" wine-runs
  cmp -s "$work/native-runs/runs.svg" "$work/wine-runs/runs.svg" || fail "velka-svg.exe and velka-svg differ on runs.txt"
  "$native/bench/synthetic_file" 1000000 "$work/large.txt" && wine "$mingw/velka-svg.exe" "$work/large.txt" -o "$work/wine-large.svg" ||
    fail "velka-svg.exe on a million entities exited with $?"
  rm -f "$work/large.txt"
  cmp -s "$work/native-large/large.svg" "$work/wine-large.svg" || fail "velka-svg.exe and velka-svg differ on a million entities"
  for f in "$work"/native-corpus/*.svg; do
    # the byte 0x80 decodes differently on the two platforms (U+0080 on Windows, U+FFFD with iconv)
    [ "$(basename "$f")" = edge.txt.svg ] && continue
    cmp -s "$f" "$work/wine-corpus/$(basename "$f")" || fail "velka-svg.exe and velka-svg differ on $(basename "$f")"
  done
  cmp -s "$work/native-black/run.svg" "$work/wine-black/run.svg" || fail "hdim.exe and hdim draw different pictures"
fi

lint_all
if [ "$failures" -ne 0 ]; then
  echo "preview-test: $failures failures" >&2
  exit 1
fi
echo "preview-test: all checks passed"
