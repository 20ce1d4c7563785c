#!/usr/bin/env bash
# The real reader starts, shows its start-up text and menu, runs a shell and
# comes back to the same screen, and leaves cleanly.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/run/qvmail"
start_tmux "$WORK/run" "$BUILD/tavrin"
wait_for "QV Offline Mail Reader"
wait_for "Press F1 for help"
screen_text | head -1 | grep -q "Board  Unpack mail  Open mail  Pack replies  DOS  eXit" || fail "menu bar"
before=$(screen_text)

keys d
wait_for "Type EXIT to return to Tavrin"
keys "exit" Enter
wait_for "QV Offline Mail Reader"
[ "$(screen_text)" = "$before" ] || fail "screen not restored after the shell"

keys x
wait_for "Exit Tavrin (Y/N)?"
keys y
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"
screen_text | grep -qx "Thanks for using Tavrin!" || fail "no farewell line"
# The terminal is given back: main screen, cursor shown, cooked mode.
[ "$(tmux display -p -t "$SESSION" '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
[ "$(tmux display -p -t "$SESSION" '#{cursor_flag}')" = 1 ] || fail "cursor left hidden"
modes=$(stty -F "$(tmux display -p -t "$SESSION" '#{pane_tty}')" -a)
for m in icanon echo isig; do
  grep -qE "(^| )$m( |$)" <<<"$modes" || fail "terminal left without $m"
done
echo "startup: ok"
