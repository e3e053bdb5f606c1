#!/usr/bin/env bash
# Tests Velka.exe in a real window: Wine on a virtual X display of its own with openbox,
# driven with xdotool as a user would, then checks the files the program leaves.
# Builds nothing: the mingw preset builds Velka.exe, hdim.exe (the console front end,
# whose output is the expected result of OK) and the probe window_probe.exe, which prints the
# controls of the running window: the positions and texts are the program's, not copies.
# Screenshots go to build/gui-test/.
# Usage: scripts/gui-test.sh [CASE...]   (no argument: every case)
# VELKA_GUI_WINEPREFIX replaces the Wine prefix it uses (by default WINEPREFIX with "-gui", when that
# is set); VELKA_GUI_EXE and VELKA_GUI_HDIM the programs (the release test runs the unpacked ones),
# VELKA_GUI_PROBE the probe; VELKA_GUI_ARTEFACTS the folder of screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
exe=${VELKA_GUI_EXE:-$root/build/mingw/Velka.exe}
hdim=${VELKA_GUI_HDIM:-$root/build/mingw/hdim.exe}
probe_exe=${VELKA_GUI_PROBE:-$root/build/mingw/tests/gui/window_probe.exe}
fixtures=$root/tests/gui
artefacts=${VELKA_GUI_ARTEFACTS:-$root/build/gui-test}

source scripts/needs.sh
needs Xvfb openbox xdotool xwininfo xprop import convert wine wineserver winepath iconv \
  x86_64-w64-mingw32-windres
needs_package fonts-ipafont-gothic
needs_locale ja_JP.UTF-8
for f in "$exe" "$hdim" "$probe_exe"; do
  [ -f "$f" ] || { echo "gui-test: $f is missing: build the mingw preset first" >&2; exit 2; }
done

export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8  # a Japanese user: the ANSI code page is 932
unset LANGUAGE
# A prefix of its own: its Wine server, started and ended here, serves no other program.
gui_prefix=${XDG_CACHE_HOME:-$HOME/.cache}/velka-wine-gui
if [ -n "${WINEPREFIX:-}" ]; then gui_prefix=$WINEPREFIX-gui; fi  # beside the caller's own prefix
export WINEPREFIX="${VELKA_GUI_WINEPREFIX:-$gui_prefix}"
source scripts/wine-env.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/velka-gui.XXXXXX")
rm -rf "$artefacts"
mkdir -p "$artefacts"

pids=()    # every process this script started, ended in reverse order
server=    # our Wine server
cleanup() {
  local i
  # Our server ends the Wine processes our runs started (the desktop, services) and then itself.
  if [ -n "$server" ] && kill -0 "$server" 2>/dev/null; then wineserver -k 2>/dev/null || true; fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# wait_for SECONDS COMMAND...: polls COMMAND until it succeeds; fails after the deadline.
wait_for() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

case_name=setup
main_shell=$BASHPID
trap 'exit 1' TERM  # sent by a failure in a command substitution: the cleanup still runs
fail() {
  echo "gui-test: $case_name: FAILED: $*" >&2
  import -window root "$artefacts/$case_name-failure.png" 2>/dev/null || true
  if [ -n "${dir:-}" ] && [ -d "$dir" ] && [ ! -e "$artefacts/$case_name-files" ]; then
    cp -r "$dir" "$artefacts/$case_name-files"
  fi
  if [ "$BASHPID" != "$main_shell" ]; then kill -TERM "$main_shell"; fi  # ends the run, not only $(...)
  exit 1
}

# ---- the display, the window manager and a Wine server of our own

# -displayfd: Xvfb takes the first display number no other server holds and tells it here, so
# runs side by side never share a display.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 30 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"

openbox --config-file "$fixtures/openbox-rc.xml" >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 30 wm_running || fail "openbox did not start: $(cat "$work/openbox.log")"

# An earlier server of the prefix ends a few seconds after its last program; then ours
# starts, so that every Wine process of the tests belongs to this display and ends with it.
timeout 60 wineserver -w 2>/dev/null || true
wineserver -f -p >"$work/wineserver.log" 2>&1 &
server=$!
pids+=("$server")
# ready once its socket exists beside the lock it holds (or gone, when another one runs)
server_ready() {
  local fd target
  kill -0 "$server" 2>/dev/null || return 0
  for fd in /proc/"$server"/fd/*; do
    target=$(readlink "$fd" 2>/dev/null) || continue
    if [[ $target == */server-*/lock ]]; then
      [ -S "${target%/lock}/socket" ]
      return
    fi
  done
  return 1
}
wait_for 30 server_ready || fail "wineserver did not start: $(cat "$work/wineserver.log")"
if ! kill -0 "$server" 2>/dev/null; then
  echo "gui-test: another Wine server runs for $WINEPREFIX; its programs are not ended here" >&2
  server=
fi

# ---- one run of Velka.exe

velka=
win=
dir=

velka_window() {
  win=$(xdotool search --onlyvisible --pid "$velka" --name '^Velka' 2>/dev/null | head -n 1)
  [ -n "$win" ]
}
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ]; }
velka_ended() {
  local state
  state=$(ps -o stat= -p "$velka" 2>/dev/null || true)
  [ -z "$state" ] || [[ $state == Z* ]]
}

# start CASE [SETTINGS [EXCHANGE]]: a fresh folder holding Velka.exe, the exchange file (EXCHANGE
# empty: none) and, when given, a settings file (what the case put there before stays); starts
# the program from another folder and waits for its focused window.
start() {
  case_name=$1
  dir=$work/$1
  mkdir -p "$dir"
  cp "$exe" "$dir/Velka.exe"
  local exchange=${3-$fixtures/JWC_TEMP.TXT}
  if [ -n "$exchange" ] && [ ! -e "$dir/JWC_TEMP.TXT" ]; then cp "$exchange" "$dir/JWC_TEMP.TXT"; fi
  if [ -n "${2:-}" ]; then cp "$fixtures/$2" "$dir/Velka.dat"; fi
  xdotool mousemove 0 0  # the pointer away from the window: no hint pops up by chance
  (cd "$work" && exec wine "$dir/Velka.exe") >"$dir/wine.log" 2>&1 &
  velka=$!
  pids+=("$velka")
  wait_for 90 velka_window || fail "no window appeared"
  wait_for 30 has_focus || fail "the window did not get the keyboard focus"
}

# finish [STATUS]: waits for the program to end by itself, with STATUS (default 0). A message box
# would keep it running: the cases without one show that nothing is said without a failure.
finish() {
  local status=0
  wait_for 30 velka_ended || fail "the window is still open"
  wait "$velka" || status=$?
  unset 'pids[${#pids[@]}-1]'
  [ "$status" -eq "${1:-0}" ] || fail "Velka.exe ended with status $status, not ${1:-0}"
}

# ---- the window's controls, as the probe sees them in the running program

# probe [CLASS]: the foreground window (or the first one of CLASS) and its controls, one line each:
# id, class, x, y, width, height, text, separated by tabs
probe() { (cd "$work" && wine "$probe_exe" "$@") 2>/dev/null | tr -d '\r'; }
layout=
read_layout() {
  layout=$(probe) || fail "the probe sees no window"
}
# control_id NAME: the number of control NAME (IDC_NAME, in capitals) in the program's resource header
control_id() {
  awk -v n="IDC_$(tr '[:lower:]' '[:upper:]' <<<"$1")" '$1 == "#define" && $2 == n {print $3; found = 1} END {exit !found}' \
    "$root/app/win32/resource.h" || fail "no control $1 in app/win32/resource.h"
}
# field NAME COLUMN: one field of control NAME in the layout (3 x, 4 y, 5 width, 6 height, 7 text)
field() {
  local id
  id=$(control_id "$1")
  awk -F'\t' -v id="$id" -v col="$2" '$1 == id {print $col; found = 1; exit} END {exit !found}' <<<"$layout" ||
    fail "the window has no control $1"
}
# geometry NAME: "x y width height" of control NAME in the window's client area
geometry() { echo "$(field "$1" 3) $(field "$1" 4) $(field "$1" 5) $(field "$1" 6)"; }
# message_is TEXT: LabelM holds TEXT, and the screen shows it whole: its dark pixels end inside the
# line on both sides, where a text too long for the line would be cut off.
messages=0
message_is() {
  local shown x y w h shot
  read_layout
  shown=$(field LabelM 7)
  [ "$shown" = "$1" ] || fail "the message line says '$shown', not '$1'"
  read -r x y w h <<<"$(geometry LabelM)"
  messages=$((messages + 1))
  shot=$artefacts/$case_name-message$messages.png
  import -window "$win" "$shot"
  bbox "$shot" "${w}x$h+$x+$y" "$dark" || fail "the message line shows nothing on the screen"
  [ "$box_left" -ge 1 ] && [ $((box_left + box_width)) -le $((w - 1)) ] ||
    fail "the message does not fit its line of $w pixels: its text spans $box_width from $box_left"
}

press() { xdotool key --clearmodifiers --delay 80 "$@"; }
typed() { xdotool type --clearmodifiers --delay 80 -- "$1"; }

# the exchange file as the host wrote it
exchange_untouched() {
  cmp -s "$dir/JWC_TEMP.TXT" "$fixtures/JWC_TEMP.TXT" || fail "the exchange file was changed"
}

# settings_are LINE...: the settings file holds exactly these eleven lines, UTF-8 with its mark
settings_are() {
  [ $# -eq 11 ] || fail "settings_are wants eleven lines"
  [ -f "$dir/Velka.dat" ] || fail "no settings file was written"
  { printf '\xef\xbb\xbf'; printf '%s\r\n' "$@"; } >"$work/expected.dat"
  cmp -s "$dir/Velka.dat" "$work/expected.dat" ||
    fail "settings file: $(od -c "$dir/Velka.dat" | head -n 8) expected $(od -c "$work/expected.dat" | head -n 8)"
}

# expected_by_hdim NAME [SETTINGS] [--set NAME=VALUE]...: runs the console front end on a
# copy of the fixture; its exchange file is the one OK must leave.
expected_by_hdim() {
  local out=$work/$1-hdim settings=${2:-}
  shift 2
  mkdir -p "$out"
  cp "$fixtures/JWC_TEMP.TXT" "$out/JWC_TEMP.TXT"
  if [ -n "$settings" ]; then cp "$fixtures/$settings" "$out/hdim.dat"; fi
  (cd "$work" && wine "$hdim" --dir "$(winepath -w "$out")" "$@") >"$out/hdim.log" 2>&1 ||
    fail "hdim failed: $(cat "$out/hdim.log")"
  cmp -s "$out/JWC_TEMP.TXT" "$fixtures/JWC_TEMP.TXT" && fail "hdim left the exchange file as it was"
  expected=$out/JWC_TEMP.TXT
}

# the client area's colour at x,y of a screenshot
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

# bbox IMAGE WxH+X+Y FX: the box of the pixels FX picks in that part of IMAGE into box_left,
# box_top, box_width and box_height; fails when it picks none
bbox() {
  local box
  box=$(convert "$1" -crop "$2" +repage -fx "$3 ? 0 : 1" -format '%@' info: 2>/dev/null)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -gt 0 ] || return 1
  box_width=${BASH_REMATCH[1]} box_height=${BASH_REMATCH[2]} box_left=${BASH_REMATCH[3]} box_top=${BASH_REMATCH[4]}
}
dark='max(r, max(g, b)) < 0.4'  # text, not the selection's colour nor the backgrounds

# ---- the cases

# utf16_escapes TEXT: TEXT the way windres writes a wide string, \x and four hex digits a unit
utf16_escapes() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16BE | od -An -tx1 -v | tr -d ' \n' | sed 's/\(....\)/\\x\1/g'; }

# Version information, manifest and icon, as windres reads them back from the executable.
case_resources() {
  case_name=resources
  local rc=$work/Velka.rc line
  x86_64-w64-mingw32-windres -i "$exe" -O rc -c 65001 -o "$rc" 2>/dev/null || fail "windres cannot read Velka.exe"
  for line in ' FILEVERSION 1, 1, 0, 0' ' PRODUCTVERSION 1, 1, 0, 0' \
      "      VALUE \"FileDescription\", L\"$(utf16_escapes 水平寸法を作図します)\"" \
      '      VALUE "FileVersion", "1.1.0"' '      VALUE "ProductVersion", "1.1.0"' \
      '1 14 /* RT_GROUP_ICON */' '1 24 /* RT_MANIFEST */'; do
    grep -qxF -- "$line" "$rc" || fail "no line '$line' in the resources"
  done
  grep -qF 'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""' "$rc" ||
    fail "the manifest does not ask for the common controls 6"
  grep -qF 'requestedExecutionLevel level=""asInvoker""' "$rc" || fail "the manifest does not ask for asInvoker"
  grep -qF 'name=""Velka.HorizontalDimension"" version=""1.1.0.0""' "$rc" ||
    fail "the manifest's assembly has not the four-part version 1.1.0.0"
}

# The window as specified: client area, colours, a screenshot; then OK by keyboard alone,
# walking the tab order: Edit1, ComboBox3, Edit4, ComboBox1, ComboBox2, Edit5, Edit6, Edit2, Edit3.
case_ok_by_keyboard() {
  start ok_by_keyboard Velka.dat  # left 120, top 90, text type 2, suffix 寸
  local size
  size=$(xwininfo -id "$win" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
  [ "$size" = 325x242 ] || fail "client area is $size, not 325x242"
  import -window "$win" "$artefacts/client.png"
  read_layout
  local at colour x y w h points=()
  read -r x y w h <<<"$(geometry Panel1)"
  points+=("$((x + 3)) $((y + h / 2))" "$((x + w - 4)) $((y + h / 2))")  # Panel1's margins, left and right
  read -r x y w h <<<"$(geometry LabelM)"
  points+=("$((x + 2)) $((y + h / 2))")  # the empty message line
  read -r x y w h <<<"$(geometry Panel2)"
  points+=("$((x + w - 4)) $((y + h / 2))")  # Panel2 beside the buttons
  for at in "${points[@]}"; do
    colour=$(pixel "$artefacts/client.png" $at)
    [ "$colour" = "srgb(192,220,192)" ] || fail "pixel $at is $colour, not money green"
  done
  import -frame -window "$win" "$artefacts/dialog.png"

  typed 2            # Edit1, its text selected at start
  press Tab Down     # ComboBox3: text type 2 -> 3
  press Tab
  typed 1.5          # Edit4
  press Tab Down     # ComboBox1: entry 1
  press Tab Down Down  # ComboBox2: entry 2
  press Tab
  typed 3            # Edit5
  press Tab
  typed 4            # Edit6
  press Tab
  typed L=           # Edit2, the prefix
  press Tab Return   # Edit3 keeps its suffix; Enter presses OK
  finish

  expected_by_hdim ok Velka.dat --set Edit1=2 --set ComboBox3=3 --set Edit4=1.5 --set ComboBox1=1 \
    --set ComboBox2=2 --set Edit5=3 --set Edit6=4 --set Edit2=L=
  cmp -s "$dir/JWC_TEMP.TXT" "$expected" || fail "the commands differ from hdim's: $(diff <(iconv -f CP932 -t UTF-8 "$dir/JWC_TEMP.TXT") <(iconv -f CP932 -t UTF-8 "$expected"))"
  iconv -f CP932 -t UTF-8 "$dir/JWC_TEMP.TXT" | grep -q 'L=3,650\.250寸' ||
    fail "no dimension text L=3,650.250寸 in the exchange file"
  settings_are 120 90 1 2 3 2 L= 寸 1.5 3 4
}

# Escape cancels; the settings keep what was typed, as far as the boxes took it.
case_escape() {
  start escape
  typed 5
  press Tab Tab
  typed 12345678901234567890  # Edit4 takes 16 characters
  press Escape
  finish
  exchange_untouched
  settings_are 50 50 0 0 0 5 "" "" 1234567890123456 2 2
}

case_close_button() {
  start close_button Velka.dat
  typed 6
  press Tab Up  # ComboBox3: 2 -> 1; not confirmed, so the settings keep 2
  local x y w extents
  eval "$(xwininfo -id "$win" | awk '/Absolute upper-left X:/ {print "x=" $4} /Absolute upper-left Y:/ {print "y=" $4} /Width:/ {print "w=" $2}')"
  extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')  # left right top bottom
  read -r _ right top _ <<<"$extents"
  # openbox's close button: the last one on the title bar, 9 pixels in from the frame's right
  xdotool mousemove $((x + w + right - 9)) $((y - top / 2)) click 1
  finish
  exchange_untouched
  settings_are 120 90 0 0 2 6 "" 寸 0.5 2 2
}

# OK refused: the focus goes back to Edit1 with its text selected, nothing is written, and
# what is typed next lands in Edit1.
case_scale_zero() {
  start scale_zero
  typed 0
  press Tab Tab  # to Edit4, away from Edit1
  press Return
  message_is "端点倍率には 0 より大きい数を入力してください"
  typed 3        # into Edit1 again
  press Escape
  finish
  exchange_untouched
  settings_are 50 50 0 0 0 3 "" "" 0.5 2 2
}

# A value that would carry the dimension beyond the range of numbers is refused as an invalid
# one: the focus goes to Edit4 with its text selected, and nothing is written.
case_overflow() {
  start overflow
  press Tab Tab  # to Edit4
  typed 1e308
  press Tab Tab Tab  # to Edit5, away from Edit4
  press Return
  typed 7        # into Edit4 again, replacing its selected text
  press Escape
  finish
  exchange_untouched
  settings_are 50 50 0 0 0 1 "" "" 7 2 2
}

# A settings file that cannot be read (here a folder of its name) is kept: the dialog opens with
# the defaults, says so on its message line, and OK draws with the values shown.
case_unreadable_settings() {
  case_name=unreadable_settings
  mkdir -p "$work/unreadable_settings/Velka.dat"
  start unreadable_settings
  message_is 設定ファイルを読めないため設定を保存しません
  press Return
  finish 1  # a file could not be read
  [ -d "$dir/Velka.dat" ] || fail "the settings file was replaced"
  expected_by_hdim unreadable_settings ""
  cmp -s "$dir/JWC_TEMP.TXT" "$expected" || fail "the commands differ from hdim's with the defaults"
}

case_alt_n() {
  start alt_n
  typed 7
  press alt+n
  finish
  exchange_untouched
  settings_are 50 50 0 0 0 7 "" "" 0.5 2 2
}

case_alt_y() {
  start alt_y
  press Tab Down Down  # ComboBox3: entry 2, confirmed by OK
  press alt+y
  finish
  expected_by_hdim alt_y "" --set ComboBox3=2
  cmp -s "$dir/JWC_TEMP.TXT" "$expected" || fail "the commands differ from hdim's"
  settings_are 50 50 0 0 2 1 "" "" 0.5 2 2
}

case_alt_f4() {
  start alt_f4
  typed 8
  press alt+F4
  finish
  exchange_untouched
  settings_are 50 50 0 0 0 8 "" "" 0.5 2 2
}

case_system_menu() {
  start system_menu
  press Tab Tab Tab Down  # ComboBox1: entry 1
  press alt+space
  press c  # Close (&C)
  finish
  exchange_untouched
  settings_are 50 50 1 0 0 1 "" "" 0.5 2 2
}

# The width of the tooltip that shows while the pointer rests on ComboBox3.
tooltip=
tooltip_shown() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$velka" 2>/dev/null); do
    if [ "$w" != "$win" ]; then
      tooltip=$w
      return 0
    fi
  done
  return 1
}
no_tooltip() { ! tooltip_shown; }
# hint_width NAME: rests the pointer on ComboBox3 and sets width to the hint's width
width=
hint_width() {
  local x y cx cy cw ch
  eval "$(xwininfo -id "$win" | awk '/Absolute upper-left X:/ {print "x=" $4} /Absolute upper-left Y:/ {print "y=" $4}')"
  read_layout
  read -r cx cy cw ch <<<"$(geometry ComboBox3)"
  xdotool mousemove 0 0
  wait_for 10 no_tooltip || fail "a tooltip stays open"
  xdotool mousemove $((x + cx + cw / 2)) $((y + cy + ch / 2))  # the middle of ComboBox3
  wait_for 20 tooltip_shown || fail "ComboBox3 shows no hint"
  import -window "$tooltip" "$artefacts/hint-$1.png"
  width=$(xwininfo -id "$tooltip" | awk '/Width:/ {print $2}')
}

# The hint shows entry 0's text until another entry is picked, then that entry's text.
case_hint() {
  start hint
  local first
  hint_width entry0         # 現在の文字種(No2: W2.5 H2.5 D0)
  first=$width
  press Tab Down Down Down  # ComboBox3: entry 3, No3: W3 H3 D0.5
  hint_width entry3
  [ "$width" -lt "$first" ] || fail "the hint did not follow the pick: $first then $width pixels wide"
  press Escape
  finish
  exchange_untouched
  settings_are 50 50 0 0 0 1 "" "" 0.5 2 2
}

# Each refusal names its box and rule on the message line, which follows each new refusal.
case_refusals() {
  start refusals
  press Tab Tab Tab Tab Tab  # Edit1, ComboBox3, Edit4, ComboBox1, ComboBox2, Edit5
  typed -1
  press Return
  message_is "計測点と寸法補助線の距離には 0 以上の数を入力してください"
  typed 3  # into Edit5 again
  press Tab
  typed -1  # Edit6
  press Return
  message_is "寸法補助線のはみ出し距離には 0 以上の数を入力してください"
  typed 4
  press shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab  # back to Edit1
  typed 0
  press Return
  message_is "端点倍率には 0 より大きい数を入力してください"
  press Escape
  finish
  exchange_untouched
  settings_are 50 50 0 0 0 0 "" "" 0.5 3 4
}

# The exchange file is there but cannot be read (a folder of its name): the message line says so
# from the start, OK then closes as Cancel without another word, and the status tells it.
case_unreadable_exchange() {
  case_name=unreadable_exchange
  mkdir -p "$work/unreadable_exchange/JWC_TEMP.TXT"
  start unreadable_exchange
  message_is "JWC_TEMP.TXT を読めないため、OK を押しても作図しません"
  typed 3
  press Return
  finish 1
  [ -d "$dir/JWC_TEMP.TXT" ] || fail "the exchange file was replaced"
  settings_are 50 50 0 0 0 3 "" "" 0.5 2 2
}

# No exchange file is no failure: OK writes the commands for the defaults, and nothing is said.
case_missing_exchange() {
  start missing_exchange "" ""
  message_empty
  press Return
  finish
  [ -s "$dir/JWC_TEMP.TXT" ] || fail "OK wrote no exchange file"
  settings_are 50 50 0 0 0 1 "" "" 0.5 2 2
}
message_empty() {
  read_layout
  [ -z "$(field LabelM 7)" ] || fail "the message line says '$(field LabelM 7)'"
}

# A window of the program beside the dialog (a tooltip, an open list, a message box) into other.
other=
other_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$velka" 2>/dev/null); do
    if [ "$w" != "$win" ]; then
      other=$w
      return 0
    fi
  done
  return 1
}

# box_names WANTED UNWANTED: after the close, one message box of the program names each file of
# WANTED (a path, a tab, the reason; one per line) with its reason and none of UNWANTED (paths);
# Enter closes it.
box_names() {
  local text file reason
  wait_for 30 other_window || fail "no message box appeared"
  import -frame -window "$other" "$artefacts/$case_name-box.png"
  text=$(probe '#32770' | cut -f 7 | tr '\n' ' ') || fail "the probe sees no message box"
  while IFS=$'\t' read -r file reason; do
    [ -n "$file" ] || continue
    [[ $text == *"$(winepath -w "$file")\n$reason"* ]] || fail "the message box does not name $file with '$reason': $text"
  done <<<"$1"
  for file in $2; do
    [[ $text != *"$(winepath -w "$file")"* ]] || fail "the message box names $file: $text"
  done
  press Return
}

# Files that cannot be written (read-only here) are named in one message box with their reason
# before the program ends with status 1; the exchange file does not stay as the host wrote it.
case_failed_saves() {
  start failed_saves Velka.dat
  chmod a-w "$dir/JWC_TEMP.TXT" "$dir/Velka.dat"
  press Return
  box_names "$dir/JWC_TEMP.TXT"$'\t'"書き込む権限がありません"$'\n'"$dir/Velka.dat"$'\t'"書き込む権限がありません" ""
  finish 1
  [ ! -s "$dir/JWC_TEMP.TXT" ] || fail "the exchange file keeps content: the host would read it as commands"
  cmp -s "$dir/Velka.dat" "$fixtures/Velka.dat" || fail "the settings file was changed"
}

# Cancel writes the settings only: their failure alone is told.
case_failed_settings_save() {
  start failed_settings_save Velka.dat
  chmod a-w "$dir/Velka.dat"
  typed 5
  press Escape
  box_names "$dir/Velka.dat"$'\t'"書き込む権限がありません" "$dir/JWC_TEMP.TXT"
  finish 1
  exchange_untouched
  cmp -s "$dir/Velka.dat" "$fixtures/Velka.dat" || fail "the settings file was changed"
}

# The text-type list opens wider than its box, wide enough for its longest entry, entry 0: its
# text in the open list is as wide as in the hint, which shows it whole, and ends inside the list.
case_list_width() {
  start list_width
  read_layout
  local closed_width width height tip_width tip_height hint row
  closed_width=$(field ComboBox3 5)
  hint_width entry0  # the hint is entry 0's text
  read -r tip_width tip_height <<<"$(xwininfo -id "$tooltip" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')"
  bbox "$artefacts/hint-entry0.png" "$((tip_width - 4))x$((tip_height - 4))+2+2" "$dark" ||
    fail "the hint shows no text"
  hint=$box_width
  xdotool mousemove 0 0
  wait_for 10 no_tooltip || fail "a tooltip stays open"
  press Tab Down  # ComboBox3: entry 1, so that entry 0 is drawn as text on the list's background
  press alt+Down  # opens the list
  wait_for 10 other_window || fail "the list did not open"
  import -window "$other" "$artefacts/list-open.png"
  read -r width height <<<"$(xwininfo -id "$other" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')"
  [ "$width" -gt "$closed_width" ] || fail "the list opens $width pixels wide, not wider than its box ($closed_width)"
  local selected left
  bbox "$artefacts/list-open.png" "${width}x$height+0+0" 'b > 0.6 && r < 0.4' || fail "the open list shows no selection"
  selected=$box_top
  bbox "$artefacts/list-open.png" "$((width - 4))x$((selected - 2))+2+2" "$dark" || fail "entry 0 shows no text"
  left=$box_left row=$box_width
  [ "$row" -ge "$hint" ] || fail "entry 0 is cut off: $row pixels of its text show, the hint's is $hint"
  [ $((left + row)) -lt $((width - 4)) ] || fail "entry 0 reaches the open list's edge"
  press Escape  # closes the list
  wait_for 10 no_other_window || fail "the list did not close"
  press Escape  # cancels the dialog
  finish
  exchange_untouched
}
no_other_window() { ! other_window; }

all_cases=(resources ok_by_keyboard escape close_button scale_zero overflow unreadable_settings alt_n alt_y
  alt_f4 system_menu hint refusals missing_exchange unreadable_exchange failed_saves failed_settings_save
  list_width)
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=("${all_cases[@]}")
for c in "${cases[@]}"; do
  declare -F "case_$c" >/dev/null || { echo "gui-test: no case $c (${all_cases[*]})" >&2; exit 2; }
  "case_$c"
  echo "gui-test: $c: ok"
done
echo "gui-test: all ${#cases[@]} cases passed; screenshots in ${artefacts#"$root"/}"
