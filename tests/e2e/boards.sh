#!/usr/bin/env bash
# The real reader in a mail directory with a host list and two boards: the
# user chooses the second board, opens its mail file, and scrolls the areas.
source "$(dirname "$0")/lib.sh"

run=$WORK/run
mkdir -p "$run/qvmail/FIRST" "$run/qvmail/second"
printf '100/1:FIRST:First Board\r\n123/456:SECOND:Second Board of the Net\r\n' >"$run/qvmail/hostlist.txt"

# Ten areas, one message each, from board 123/456 on 15 March 1990 at 14:30.
{
  printf 'FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n\r\n'
  for i in 0 1 2 3 4 5 6 7 8 9; do
    printf '   Area: Area number %s\r\n Msg No: %s     03/14/90\r\n' "$i" "$((i + 1))"
    printf '   From: Second User\r\n     To: First User\r\nSubject: Meeting\r\n\r\nText.\r\n'
    printf '%35s*---**---*\r\n' ''
  done
} >"$run/qvmail/second/19900315.qvm"

# The C locale gives the month-day-year order in the title.
start_tmux "$run" env LC_ALL=C "$BUILD/tavrin"
wait_for "Press F1 for help"

keys b
wait_for "Node   Subdir.  Name"
screen_text | grep -qF "100/001 FIRST    First Board" || fail "first board row"
screen_text | grep -qF "123/456 SECOND   Second Board of the Net" || fail "second board row"
keys Down Enter
sleep 0.3

keys o
wait_for "Mail Files"
screen_text | grep -qF "19900315.qvm" || fail "mail file row"
keys Enter
wait_for "Mail from Second Board of the Net Mar 15 1990 14:30"
wait_for "Area                                     Msgs  Unread  Replies  New"
screen_text | grep -qF "Area number 0" || fail "first area"
# Every message is to the caller: Personal mail heads the list, one row more.
screen_text | grep -qF "Personal mail" || fail "personal mail row"
screen_text | grep -qF "Area number 6" && fail "seventh area shown before scrolling"

# The first area carries the selection bar; End scrolls the list to the last.
keys End
wait_for "Area number 9"
screen_text | grep -qF "Area number 2" && fail "list did not scroll"
# The selection bar (yellow on brown: 227 on 130 in 256 colours) is on it.
screen_colours | grep -F "Area number 9" | grep -qF "48;5;130" || fail "selection bar not on the last area"
screen_colours | grep -F "Area number 8" | grep -qF "48;5;130" && fail "selection bar left behind"
keys Home
wait_for "Area number 0"
keys Down Down Down Down Down Down Down Down
wait_for "Area number 7"
screen_text | grep -qF "Area number 0" && fail "Down past the page did not scroll"

keys x
wait_for "Exit Tavrin (Y/N)?"
keys y
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"
echo "boards: ok"
