#!/usr/bin/env bash
# Colours set from a script reach the reader: a customised menu bar is drawn
# in 4F (white on red), and video-mode=colour gives the Colour set back.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/run/qvmail"
cp "$BUILD/tavrin" "$WORK/run/tavrin"
cd "$WORK/run"

# The part of the menu bar's first row from its start to the text given.
bar_before() {
  local line
  line=$(screen_colours | head -1)
  [[ $line == *"$1"* ]] || fail "menu bar without $1"
  line=${line%%"$1"*}
  echo "${line: -60}"
}

start_reader() {
  tmux kill-session -t "$SESSION" >/dev/null 2>&1 || true
  start_tmux "$WORK/run" env TAVRIN_COLORS=256 ./tavrin
  wait_for "Press F1 for help"
}

leave_reader() {
  keys x
  wait_for "Exit Tavrin (Y/N)?"
  keys y
  [ "$(wait_exit)" = 0 ] || fail "reader exit status"
}

"$BUILD/tavset" --set video-mode=customise colour.menu-bar.normal=4F || fail "tavset --set customise"
"$BUILD/tavset" --show | grep -qx "colour.menu-bar.normal: 4F" || fail "--show after --set"
start_reader
# "OS" follows the highlighted D: white (231) on red (124) in the 256-colour palette.
sgr=$(bar_before "OS  e")
[[ $sgr == *"38;5;231"* && $sgr == *"48;5;124"* ]] || fail "menu bar not in 4F: $sgr"
leave_reader

"$BUILD/tavset" --set video-mode=colour || fail "tavset --set colour"
start_reader
# The Colour set's 2B: light cyan (87) on green (34); no red left in the bar.
sgr=$(bar_before "OS  e")
[[ $sgr == *"38;5;87"* ]] || fail "menu bar not in the Colour set: $sgr"
screen_colours | head -1 | grep -q "48;5;124" && fail "red still in the menu bar"
leave_reader

# A bad value is refused with status 2 and the file stays as it was.
before=$(md5sum <tavrin)
set +e
"$BUILD/tavset" --set video-mode=colour colour.menu-bar.normal=red 2>"$WORK/err"
status=$?
set -e
[ "$status" = 2 ] || fail "bad value exit status $status"
grep -q "colour.menu-bar.normal" "$WORK/err" || fail "error does not name the setting"
[ "$(md5sum <tavrin)" = "$before" ] || fail "file changed after a refused --set"
echo "tavset_colours: ok"
