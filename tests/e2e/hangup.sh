#!/usr/bin/env bash
# A hang-up or a kill while Pack replies waits for the archiver: the reader
# removes "fastrply.hdr" on its way out and every Reply file stays as it was.
source "$(dirname "$0")/lib.sh"

mail=$WORK/run/qvmail
mkdir -p "$mail" "$WORK/bin"
cp "$BUILD/tavrin" "$WORK/bin/tavrin"
# The archiver that never ends: it notes the reader's pid (its parent) and its own.
cat >"$WORK/hang-zip" <<SH
#!/bin/sh
echo \$PPID >"$WORK/reader.pid"
echo \$\$ >"$WORK/archiver.pid"
exec sleep 60
SH
chmod +x "$WORK/hang-zip"
"$BUILD/tavset" --file "$WORK/bin/tavrin" --set "archive-program=$WORK/hang-zip" || fail "tavset --set"

sep=$(printf '%35s*---**---*' '')
{
  printf 'FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n'
  printf '\r\n   Area: General\r\n Msg No: 17     03/14/90\r\n   From: Second User\r\n     To: First User\r\n'
  printf 'Subject: Meeting\r\n\r\nCan you come on Friday?\r\n%s\r\n' "$sep"
} >"$mail/19900315.qvm"
printf '   Area: General\r\n     To: Second User\r\nSubject: Re: Meeting\r\n\r\nYes.\r\n' >"$mail/20ef6600._01"
printf '   Area: General\r\n     To: All\r\nSubject: Hello\r\n\r\nHi all.\r\n' >"$mail/20ef6600.@01"
(cd "$mail" && md5sum 19900315.qvm 20ef6600._01 20ef6600.@01) >"$WORK/before.md5"

# pack_until_archiver: starts the reader, opens the Mail file and packs; returns
# once the archiver runs with "fastrply.hdr" written.
pack_until_archiver() {
  rm -f "$WORK/reader.pid" "$WORK/archiver.pid"
  start_tmux "$WORK/run" "$WORK/bin/tavrin"
  wait_for "Press F1 for help"
  keys o
  wait_for "19900315.qvm"
  keys Enter
  wait_for "Mail from 123/456"
  keys p
  local i
  for ((i = 0; i < 100; i++)); do
    [ -s "$WORK/archiver.pid" ] && break
    sleep 0.1
  done
  [ -s "$WORK/archiver.pid" ] || fail "the archiver never started"
  [ -f "$mail/fastrply.hdr" ] || fail "no fastrply.hdr while the archiver runs"
}

# gone PID: waits until the process has ended.
gone() {
  local i
  for ((i = 0; i < 100; i++)); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "process $1 still runs"
}

nothing_lost() {
  [ ! -f "$mail/fastrply.hdr" ] || fail "$1: fastrply.hdr left behind"
  (cd "$mail" && md5sum --quiet -c "$WORK/before.md5") || fail "$1: a Reply file or the Mail file changed"
}

# The terminal closes: the reader and the archiver get SIGHUP.
pack_until_archiver
reader=$(cat "$WORK/reader.pid")
tmux kill-server
gone "$reader"
nothing_lost "hang-up"

# A SIGTERM to the reader alone; the archiver is ended by the test afterwards.
pack_until_archiver
reader=$(cat "$WORK/reader.pid")
archiver=$(cat "$WORK/archiver.pid")
kill -TERM "$reader"
gone "$reader"
kill "$archiver" 2>/dev/null || true
nothing_lost "SIGTERM"
echo "hangup: ok"
