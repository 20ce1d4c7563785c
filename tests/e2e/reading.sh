#!/usr/bin/env bash
# Reading a packet with the real reader: open the mail file, enter an area,
# read with Enter, N, + and T, save the message shown to a mailbox file and
# check the file byte for byte.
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
  message 3 "Cy Cole" "Re: Hello World" "A reply to Ann."
  message 4 "Dee Dunn" "Last things" "Not in the thread."
  message 5 "Eve Ess" "RE: re : hello world" "Late in the thread."
} > "$mail/19900315.qvm"

start_tmux "$WORK/run" "$BUILD/tavrin"
wait_for "Press F1 for help"
keys o
wait_for "19900315.qvm"
keys Enter
wait_for "General"
keys Enter
wait_for "Msg# From"
screen_text | grep -q "Ann Author" || fail "message list rows"

keys Enter
wait_for "Message 1, 7 lines"
wait_for "The first message."
keys n
wait_for "Message 2, 7 lines"
keys +
wait_for "Message 3, 7 lines"
keys t
wait_for "Message 5, 7 lines"
wait_for "Late in the thread."

keys s
wait_for "Mailbox name?"
keys Enter
sleep 0.3
keys x
wait_for "Msg# From"
# Read messages show the read mark in the list; message 4 was never shown.
screen_text | grep -q "■     5 Eve Ess" || fail "read mark on message 5"
screen_text | grep -q "      4 Dee Dunn" || fail "message 4 unread"
keys x
keys x
wait_for "Exit Tavrin (Y/N)?"
keys y
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"

expected=$(mktemp "$WORK/expected.XXXXXX")
{
  printf '\r\n'
  printf '   Area: General\r\n Msg No: 5      03/14/90\r\n   From: Eve Ess\r\n     To: All\r\nSubject: RE: re : hello world\r\n\r\nLate in the thread.\r\n'
  printf '\r\n%s\r\n' "$sep"
} > "$expected"
cmp "$expected" "$mail/MAILBOX.TXT" || { od -c "$mail/MAILBOX.TXT" | head -40 >&2; fail "mailbox contents"; }
echo "reading: ok"
