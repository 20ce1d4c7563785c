#!/usr/bin/env bash
# The three ways a reply could be lost or sent in the editor's form, with
# real zip, checked on the bytes packed: a full disk while the text is
# written back, the terminal closed with the editor open, and both.
source "$(dirname "$0")/lib.sh"

mail=$WORK/qvmail
mkdir -p "$mail" "$WORK/bin"
cp "$BUILD/tavrin" "$WORK/bin/tavrin"
# The editor does what $WORK/mode says: "write" adds a long accented text,
# "hang" waits for the terminal to close, "write-hang" does both.
cat >"$WORK/fake-editor" <<'SH'
#!/bin/bash
ulimit -S -f unlimited  # the disk is full for the reader only
for f; do last=$f; done
here=$(dirname "$0")
mode=$(cat "$here/mode")
case $mode in write*)
  for i in $(seq 40); do printf 'Caf\303\251 cr\303\250me br\303\273l\303\251e, line %s\r\n' "$i" >>"$last"; done ;;
esac
case $mode in *hang) touch "$here/editing"; exec sleep 60 ;; esac
SH
chmod +x "$WORK/fake-editor"
"$BUILD/tavset" --file "$WORK/bin/tavrin" --set "mail-directory=$mail" archive-program=zip archive-options= \
  "editor=$WORK/fake-editor" quote-mode=always >/dev/null 2>&1 || fail "tavset --set"

sep=$(printf '%35s*---**---*' '')
{
  printf 'FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n\r\n'
  for n in 17 18; do
    printf '   Area: General\r\n Msg No: %s     03/14/90\r\n   From: Second User\r\n     To: First User\r\n' $n
    printf 'Subject: Meeting %s\r\n\r\nCan you come on Friday?\r\n%s\r\n' $n "$sep"
  done
} >"$mail/19900315.qvm"

# start_reader BLOCKS [TEXT]: the reader in a UTF-8 locale whose files may grow to
# BLOCKS KiB ("unlimited" for a disk with room), at its area list; TEXT
# is the error the open shows first.
start_reader() {
  rm -f "$WORK/reader.pid"
  start_tmux "$mail" env LC_ALL=C.UTF-8 bash -c \
    "echo \$\$ >'$WORK/reader.pid'; trap '' XFSZ; ulimit -S -f $1; exec '$WORK/bin/tavrin'"
  wait_for "Press F1 for help"
  keys o
  wait_for "Mail Files"
  keys Enter
  # The replies packed before stay in the packet.
  if [ -f "$mail/fastrply.zip" ]; then wait_for "Extract messages from FASTRPLY archive"; keys n; fi
  # What the open has to say about a reply the last run left.
  if [ -n "${2:-}" ]; then wait_for "$2"; keys Space; fi
  wait_for "Mail from 123/456"
}
room_again() { prlimit --pid "$(cat "$WORK/reader.pid")" --fsize=unlimited || fail "prlimit"; }
hang_up() {
  for ((i = 0; i < 50; i++)); do [ -f "$WORK/editing" ] && break; sleep 0.1; done
  [ -f "$WORK/editing" ] || fail "the editor never started"
  rm -f "$WORK/editing"
  kill -HUP "$(cat "$WORK/reader.pid")"
  sleep 0.5
}
packed() { unzip -p "$mail/fastrply.zip" "$1"; }
pc_text_packed() {
  packed "$1" | grep -q "$(printf 'Caf\202 cr\212me br\226l\202e, line 40\r')" || fail "$1 not packed in the PC code page"
  if packed "$1" | grep -q "$(printf '\303')"; then fail "$1 packed with UTF-8 in it"; fi
}

# 1. The disk is full when the text comes back from the editor.
echo write >"$WORK/mode"
start_reader 1
keys Enter
wait_for "Meeting 17"
keys r
wait_for "Privacy:"
keys Enter Enter
wait_for "Error writing to file"
keys Space
keys Escape
wait_for "Mail from 123/456"
keys p
wait_for "Error writing to file"
keys Space
[ ! -f "$mail/fastrply.zip" ] || fail "packed while the text was in the editor's form"
room_again
keys p
wait_for "Hit any key to continue"
keys Space
packed_box
wait_for "Mail from 123/456"
pc_text_packed 20ef6600._01
[ ! -f "$mail/tavedit.utf" ] || fail "the mark stayed after the pack"

# 2. The terminal closes while the editor has a new reply it never changed.
echo hang >"$WORK/mode"
keys Enter
wait_for "Meeting 18"
keys Down r
wait_for "Privacy:"
keys Enter Enter
hang_up
start_reader unlimited "Reply not changed: not kept"
[ ! -f "$mail/20ef6600._02" ] || fail "the abandoned reply stayed"
screen_text | grep -q "General  *2  *[0-9]*  *0 " || fail "the abandoned reply still counts"

# 3. Both: the terminal closes on a written text, and at the next start the disk is full.
echo write-hang >"$WORK/mode"
keys Enter
wait_for "Meeting 18"
keys Down r
wait_for "Privacy:"
keys Enter Enter
hang_up
start_reader 1 "Error writing to file"
room_again
keys p
wait_for "Hit any key to continue"
keys Space
packed_box
wait_for "Mail from 123/456"
pc_text_packed 20ef6600._02
packed 20ef6600._02 | grep -q "$(printf '> Can you come on Friday?\r')" || fail "the quote is not packed"
keys x y
[ "$(wait_exit)" = 0 ] || fail "exit status"
