#!/usr/bin/env bash
# A UTF-8 user on an 80x24 terminal answers with an accent: the editor gets
# UTF-8, the Reply file keeps the PC code page the board reads.
E2E_ROWS=24
source "$(dirname "$0")/lib.sh"

mail=$WORK/qvmail
mkdir -p "$mail" "$WORK/bin"
cp "$BUILD/tavrin" "$WORK/bin/tavrin"
# The editor checks that it was given UTF-8, then writes an e acute and a
# euro sign, which the PC has no form for.
cat >"$WORK/fake-editor" <<'SH'
#!/bin/sh
for f; do last=$f; done
# Told to hang: the terminal is closed while it has the text.
if [ -f "$(dirname "$0")/hang" ]; then echo $PPID >"$(dirname "$0")/reader.pid"; exec sleep 60; fi
grep -q "From Jos$(printf '\303\251')" "$last" && echo utf8 >"$(dirname "$0")/seen"
printf 'Merci, Ren\303\251 \342\202\254\r\n' >>"$last"
SH
chmod +x "$WORK/fake-editor"
"$BUILD/tavset" --file "$WORK/bin/tavrin" --set "mail-directory=$mail" "editor=$WORK/fake-editor" quote-mode=always >/dev/null \
  || fail "tavset --set"

# The reader in a UTF-8 locale, with the Mail file opened.
start_reader() {
  start_tmux "$mail" env LC_ALL=C.UTF-8 "$WORK/bin/tavrin"
  wait_for "Press F1 for help"
  keys o
  wait_for "Mail Files"
  keys Enter
  wait_for "Mail from 123/456"
}

sep=$(printf '%35s*---**---*' '')
{
  printf 'FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n\r\n'
  printf '   Area: General\r\n Msg No: 17     03/14/90\r\n   From: Jos\202\r\n     To: First User\r\n'
  printf 'Subject: Caf\202\r\n\r\nFrom Jos\202, with thanks.\r\n%s\r\n' "$sep"
} >"$mail/19900315.qvm"

start_reader

keys Enter
wait_for "José"
keys Enter
wait_for "From José, with thanks."
keys r
wait_for "Privacy:"
keys Enter Enter
wait_for "1 character has no PC form and was replaced by ?"
[ "$(tmux display -p -t "$SESSION" '#{window_height}')" = 24 ] || fail "not a 24-row terminal"
[ -f "$WORK/seen" ] || fail "the editor was not given UTF-8"
reply=$mail/20ef6600._01
grep -q "$(printf 'Merci, Ren\202 ?\r')" "$reply" || fail "reply not in the PC code page"
grep -q "$(printf '> From Jos\202, with thanks.\r')" "$reply" || fail "quote not in the PC code page"
if grep -q "$(printf '\303')" "$reply"; then fail "UTF-8 left in the reply"; fi
keys Enter
keys x x
wait_for "Replies"
keys x y
[ "$(wait_exit)" = 0 ] || fail "exit status"

# The terminal closed while the editor has the text in UTF-8: at the next
# start the Reply file is the PC text again, and nothing was lost.
before=$(md5sum <"$reply")
touch "$WORK/hang"
start_reader

keys Enter
wait_for "José"
keys e
for ((i = 0; i < 50; i++)); do [ -s "$WORK/reader.pid" ] && break; sleep 0.1; done
[ -s "$WORK/reader.pid" ] || fail "the editor never started"
grep -q "$(printf 'Ren\303\251')" "$reply" || fail "the editor was not given UTF-8 the second time"
kill -HUP "$(cat "$WORK/reader.pid")"
sleep 0.5
rm -f "$WORK/hang"
start_reader

[ "$(md5sum <"$reply")" = "$before" ] || fail "the Reply file is not the PC text again"
[ ! -f "$mail/tavedit.utf" ] || fail "the mark stayed"
keys x y
[ "$(wait_exit)" = 0 ] || fail "exit status after the hang-up"
