#!/usr/bin/env bash
# A full disk as the shell's file size limit gives it, with nothing else set:
# Pack replies says so and the reader goes on, the terminal its own; the
# Reply file is kept whole, no part of a reply packet is left, and with room
# again the same replies pack.
source "$(dirname "$0")/lib.sh"

mail=$WORK/qvmail
mkdir -p "$mail/vert" "$WORK/bin"
cp "$BUILD/tavrin" "$WORK/bin/tavrin"
cat >"$WORK/editor" <<'SH'
#!/bin/sh
for f; do last=$f; done
i=0
while [ $i -lt 40 ]; do printf 'A line of the reply that fills the disk, %s\r\n' $i >>"$last"; i=$((i + 1)); done
SH
chmod +x "$WORK/editor"
"$BUILD/tavset" --file "$WORK/bin/tavrin" --set "mail-directory=$mail" archive-program=zip archive-options=-m \
  unarchive-program=unzip unarchive-options=-n "editor=$WORK/editor" quote-mode=never >/dev/null ||
  fail "tavset --set"
printf '1/1:vert:Vertrauen\r\n' >"$mail/hostlist.txt"
"$BUILD/tools/tavgen" -q --qwk "$mail/vert/VERT.QWK" --messages 20 --conferences 2 || fail "tavgen"

# start_reader LIMIT: the reader on the board's Mail file, its files limited
# to LIMIT KiB.
start_reader() {
  start_tmux "$WORK" bash -c "ulimit -S -f $1; exec '$WORK/bin/tavrin' qvmail/vert/$2"
}
leave() {
  keys x
  wait_for "Exit Tavrin"
  keys y
  [ "$(wait_exit)" = 0 ] || fail "exit status"
}

start_reader unlimited VERT.QWK
wait_for "Hit any key to continue" 20
keys Space
wait_for "Msgs  Unread" 20
keys Enter
wait_for "Msg#"
keys Enter
wait_for "Subject:"
keys r
wait_for "Privacy:"
keys Enter Enter Enter
for ((i = 0; i < 50; i++)); do ls "$mail/vert"/*._* >/dev/null 2>&1 && break; sleep 0.1; done
reply=$(ls "$mail/vert"/*._* 2>/dev/null | head -1)
[ -n "$reply" ] || fail "no Reply file written"
# The file is there before the editor has ended and the reader has taken it
# back: the copy to compare with is of the reply as it was left.
for ((i = 0; i < 100; i++)); do
  grep -q 'fills the disk, 39' "$reply" && [ ! -e "$mail/vert/tavedit.utf" ] && break
  sleep 0.1
done
grep -q 'fills the disk, 39' "$reply" || fail "the editor's lines never reached the Reply file"
cp "$reply" "$WORK/reply.before"
keys Escape
sleep 0.3
keys Escape
wait_for "Msgs  Unread"
leave

qvm=$(cd "$mail/vert" && ls *.qvm | head -1)
start_reader 1 "$qvm"
wait_for "Msgs  Unread" 20
keys p
wait_for "Error writing to file" 20
keys Enter
wait_for "Msgs  Unread"
cmp -s "$reply" "$WORK/reply.before" || fail "the Reply file changed"
ls "$mail/vert" | grep -qi -e '\.msg$' -e '\.rep$' && fail "part of a reply packet left: $(ls "$mail/vert")"
leave

start_reader unlimited "$qvm"
wait_for "Msgs  Unread" 20
keys p
wait_for "Hit any key to continue" 20
keys Space
packed_box
unzip -l "$mail/vert/TAVBBS.REP" | grep -q 'TAVBBS.MSG' || fail "no TAVBBS.MSG in the reply packet"
leave
echo "full_disk: ok"
