#!/usr/bin/env bash
# The whole road of a packet with real zip and unzip: unpack, read, reply
# with a fake editor, pack, then take the reply back out of the packet.
source "$(dirname "$0")/lib.sh"

mail=$WORK/qvmail
mkdir -p "$mail" "$WORK/bin"
cp "$BUILD/tavrin" "$WORK/bin/tavrin"
cat >"$WORK/fake-editor" <<'SH'
#!/bin/sh
for f; do last=$f; done
printf 'Thanks, see you there.\r\n' >>"$last"
SH
chmod +x "$WORK/fake-editor"
"$BUILD/tavset" --file "$WORK/bin/tavrin" --set "mail-directory=$mail" unarchive-program=unzip \
  unarchive-options=-n archive-program=zip archive-options=-m "editor=$WORK/fake-editor" quote-mode=always \
  || fail "tavset --set"

sep=$(printf '%35s*---**---*' '')
{
  printf 'FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n\r\n'
  printf '   Area: General\r\n Msg No: 17     03/14/90\r\n   From: Second User\r\n     To: First User\r\n'
  printf 'Subject: Meeting\r\n\r\nCan you come on Friday?\r\n%s\r\n' "$sep"
} >"$WORK/MAIL0001.TXT"
(cd "$WORK" && zip -q "$mail/fastmail.zip" MAIL0001.TXT)

start_tmux "$mail" "$WORK/bin/tavrin"
wait_for "Press F1 for help"
keys u
wait_for "Hit any key to continue"
keys Space
wait_for "Mail from 123/456"
screen_text | grep -q "General" || fail "area list"
[ -f "$mail/19900315.qvm" ] || fail "mail file not renamed"
[ ! -f "$mail/fastmail.zip" ] || fail "packet not deleted"

# The message is to the caller: Personal mail heads the areas, and the reply
# from there is the General area's.
screen_text | grep -E "Personal mail +1 +1 +0 +0" >/dev/null || fail "personal mail row"
keys Enter
wait_for "Second User"
keys Enter
wait_for "Can you come on Friday?"
screen_text | grep -q "─── General ─" || fail "the area named in the status line"
keys r
wait_for "Privacy:"
keys Enter Enter
sleep 0.5
[ -f "$mail/20ef6600._01" ] || fail "no reply file"
grep -q "   Area: General" "$mail/20ef6600._01" || fail "reply area"
grep -q "Thanks, see you there." "$mail/20ef6600._01" || fail "editor text"
grep -q "> Can you come on Friday?" "$mail/20ef6600._01" || fail "quote"
keys x
wait_for "Msg#"
keys x
wait_for "Replies"
screen_text | grep -E "General +1 +0 +1 +0" >/dev/null || fail "the reply counted in General"
keys Down Enter
wait_for "Msg#"
keys a
wait_for "Privacy:"
keys Enter "Hello all" Enter Enter
wait_for "Hello all"
grep -q "Subject: Hello all" "$mail/20ef6600.@01" || fail "own new message"
keys x
wait_for "Replies"

keys p
wait_for "Hit any key to continue"
keys Space
packed_box
sleep 0.3
[ -f "$mail/fastrply.zip" ] || fail "no reply packet"
# The listing is taken whole first: grep -q leaving early would kill unzip with SIGPIPE.
listing=$(unzip -l "$mail/fastrply.zip")
grep -q "fastrply.hdr" <<<"$listing" || fail "header not packed"
grep -q "20ef6600._01" <<<"$listing" || fail "reply not packed"
grep -q "20ef6600.@01" <<<"$listing" || fail "own new message not packed"
[ ! -f "$mail/20ef6600._01" ] || fail "reply file left after packing"
[ ! -f "$mail/20ef6600.@01" ] || fail "own new message left after packing"
[ ! -f "$mail/fastrply.hdr" ] || fail "fastrply.hdr left"
screen_text | grep -E "General +1 +[0-9]+ +0 +0" >/dev/null || fail "area row should show no replies after packing"

# "Open mail" is set only at start-up and on a board change: start again.
keys x
wait_for "Exit Tavrin"
keys y
[ "$(wait_exit)" = 0 ] || fail "exit after packing"
# In the same pane: a new session on a server still shutting down fails at random.
printf -v again 'printf "\\033[H\\033[2J"; cd %q && TERM=xterm-256color %q; echo "[exit $?]"; sleep 60' \
  "$mail" "$WORK/bin/tavrin"
tmux respawn-pane -k -t "$SESSION" "$again"
wait_for "Press F1 for help"
keys o
wait_for "Mail Files"
keys Enter
wait_for "Extract messages from FASTRPLY archive (Y/N)?"
keys y
wait_for "Hit any key to continue"
keys Space
wait_for "Mail from 123/456"
[ -f "$mail/20ef6600._01" ] || fail "reply not taken back"
# The message read in the first run stays read.
screen_text | grep -E "General +1 +0 +1 +1" >/dev/null || fail "area row should show the reply and the new message again"
keys Down Enter
wait_for "Second User"
screen_text | grep -q "♫ *17 Second User" || fail "the reply mark is back on the message"
screen_text | grep -q "Hello all" || fail "the own new message is back in the list"
keys x
wait_for "Replies"

keys x
wait_for "Exit Tavrin"
keys y
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"
echo "replies: ok"
