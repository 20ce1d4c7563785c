#!/usr/bin/env bash
# Read marks last: read two messages, quit, start again, and they are read;
# a third read in the viewer, then the terminal closed, is kept too, and so
# is a mark made before a SIGTERM.
source "$(dirname "$0")/lib.sh"

mail=$WORK/run/qvmail
mkdir -p "$mail"
sep=$(printf '%35s*---**---*' '')
message() {  # number from subject body
  printf '\r\n   Area: General\r\n Msg No: %-6d 03/14/90\r\n   From: %s\r\n     To: All\r\nSubject: %s\r\n\r\n%s\r\n%s\r\n' \
    "$1" "$2" "$3" "$4" "$sep"
}
{
  printf 'FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n'
  message 1 "Ann Author" "Hello World" "The first message."
  message 2 "Bob Baker" "Other topic" "Something else."
  message 3 "Cy Cole" "Last one" "Never read."
} > "$mail/19900315.qvm"

open_area() {
  wait_for "Press F1 for help"
  keys o
  wait_for "19900315.qvm"
  keys Enter
  wait_for "Mail from 123/456"
}

start_tmux "$WORK/run" "$BUILD/tavrin"
open_area
screen_text | grep -E "General +3 +3 " >/dev/null || fail "all unread at first"
keys Enter
wait_for "Msg# From"
keys Enter
wait_for "The first message."
keys n
wait_for "Something else."
keys x
wait_for "Msg# From"
keys x
keys x
wait_for "Exit Tavrin (Y/N)?"
keys y
[ "$(wait_exit)" = 0 ] || fail "first exit"
[ -f "$mail/19900315.qsm" ] || fail "no reading state beside the mail file"

start_tmux "$WORK/run" "$BUILD/tavrin"
open_area
screen_text | grep -E "General +3 +1 " >/dev/null || fail "one message left unread"
keys Enter
wait_for "Msg# From"
screen_text | grep -q "■     1 Ann Author" || fail "message 1 read"
screen_text | grep -q "■     2 Bob Baker" || fail "message 2 read"
screen_text | grep -q "      3 Cy Cole" || fail "message 3 unread"
keys End Enter
wait_for "Message 3,"
# The terminal is closed while the viewer shows message 3.
tmux kill-server
sleep 0.3

start_tmux "$WORK/run" "$BUILD/tavrin"
open_area
screen_text | grep -E "General +3 +0 " >/dev/null || fail "message 3 not kept as read after the hang-up"
# Marked in the list, then a kill: the reader leaves as at Exit and says so by its status.
keys Enter
wait_for "Msg# From"
keys Home m
wait_for "►     1 Ann Author"
reader=$(pgrep -P "$(tmux display -p -t "$SESSION" '#{pane_pid}')" -x tavrin)
kill -TERM "$reader"
[ "$(wait_exit)" = 143 ] || fail "SIGTERM: exit status"
[ "$(tmux display -p -t "$SESSION" '#{alternate_on}')" = 0 ] || fail "SIGTERM: terminal not given back"

start_tmux "$WORK/run" "$BUILD/tavrin"
open_area
keys Enter
wait_for "Msg# From"
screen_text | grep -q "►     1 Ann Author" || fail "the mark made before SIGTERM is lost"
keys x x
wait_for "Mail from"
keys x
wait_for "Exit Tavrin (Y/N)?"
keys y
[ "$(wait_exit)" = 0 ] || fail "last exit"
echo "read_marks: ok"
