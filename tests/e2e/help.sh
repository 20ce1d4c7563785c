#!/usr/bin/env bash
# F1 on the real reader's main menu: the main menu's help, its next page, a
# cross-reference followed, and Esc giving the screen back as it was. The
# reader finds tavrin.hlp beside its own executable in the build directory.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/run/qvmail"
start_tmux "$WORK/run" "$BUILD/tavrin"
wait_for "Press F1 for help"
before=$(screen_text)

keys F1
wait_for "MAIN MENU"
screen_text | sed -n 4p | grep -qF "[ Help ]" || fail "no help window title"
screen_text | sed -n 22p | grep -qF "─────PgDn" || fail "first page hint"

keys PgDn
wait_for "BOARD  (B)"
screen_text | sed -n 22p | grep -qF "PgUp/PgDn" || fail "middle page hint"

# The first reference of the page is highlighted; Enter follows it.
keys Enter
wait_for "BOARDS"
wait_for "100/2:FIRST:First board of the net"

keys Escape
sleep 0.3
[ "$(screen_text)" = "$before" ] || fail "screen not given back after help"

keys x
wait_for "Exit Tavrin (Y/N)?"
keys y
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"
echo "help: ok"
