#!/usr/bin/env bash
# Misspelled program names: Tavset warns, the reader names the program
# before starting anything and leaves the board's directory as it was.
source "$(dirname "$0")/lib.sh"

mail=$WORK/qvmail
mkdir -p "$mail" "$WORK/bin"
cp "$BUILD/tavrin" "$WORK/bin/tavrin"
err=$("$BUILD/tavset" --file "$WORK/bin/tavrin" --set "mail-directory=$mail" unarchive-program=unzipp \
  archive-program=zip editor=nanno 2>&1 >/dev/null) || fail "tavset --set"
[ "$err" = "$(printf 'tavset: warning: unarchive-program: cannot find unzipp\ntavset: warning: editor: cannot find nanno')" ] \
  || fail "tavset warnings: $err"

printf 'QWK packet' >"$mail/VERT.QWK"
sep=$(printf '%35s*---**---*' '')
{
  printf 'FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n\r\n'
  printf '   Area: General\r\n Msg No: 17     03/14/90\r\n   From: Second User\r\n     To: First User\r\n'
  printf 'Subject: Meeting\r\n\r\nCan you come on Friday?\r\n%s\r\n' "$sep"
} >"$mail/19900315.qvm"

start_tmux "$mail" "$WORK/bin/tavrin"
wait_for "Press F1 for help"
keys u
wait_for "Cannot find unzipp: check the settings (tavset)"
screen_text | grep -q "Press F1 for help" || fail "the menu is not kept on screen"
keys Space
[ "$(ls "$mail" | sort | tr '\n' ' ')" = "19900315.qvm VERT.QWK " ] || fail "left behind: $(ls "$mail")"

keys o
wait_for "Mail Files"
keys Enter
wait_for "Mail from 123/456"
keys Enter
wait_for "Second User"
keys r
wait_for "Cannot find nanno: check the settings (tavset)"
screen_text | grep -q "Privacy:" && fail "the reply form was shown"
keys Space
[ "$(ls "$mail" | sort | tr '\n' ' ')" = "19900315.qvm VERT.QWK " ] || fail "left behind: $(ls "$mail")"
keys Escape
wait_for "Mail from 123/456"
keys x y
[ "$(wait_exit)" = 0 ] || fail "exit status"
