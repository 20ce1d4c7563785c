#!/usr/bin/env bash
# `tavrin PATH`: a QWK packet in a board's directory is unpacked there at
# start; one from elsewhere is copied into the mail directory and unpacked
# there, the original left alone; a Mail file opens; a name that is no file
# keeps the old meaning of the letters.
source "$(dirname "$0")/lib.sh"
unset TAVRIN_CONFIG XDG_CONFIG_HOME

mail=$WORK/qvmail
mkdir -p "$mail/vert" "$WORK/bin" "$WORK/downloads"
reader_with_unzip "$mail"
printf '1/1:vert:Vertrauen\r\n' >"$mail/hostlist.txt"
"$BUILD/tools/tavgen" -q --qwk "$mail/vert/VERT.QWK" --messages 40 --conferences 3 || fail "tavgen"
cp "$mail/vert/VERT.QWK" "$WORK/downloads/VERT.QWK"

leave() {
  keys x
  wait_for "Exit Tavrin"
  keys y
  [ "$(wait_exit)" = 0 ] || fail "exit"
}

# In the board's directory: unpacked there, the area list up.
start_tmux "$WORK" "$WORK/bin/tavrin" qvmail/vert/VERT.QWK
wait_for "Hit any key to continue" 20
keys Space
wait_for "Msgs  Unread" 20
[ ! -e "$mail/vert/VERT.QWK" ] || fail "the packet in the board directory was not unpacked"
ls "$mail/vert"/*.qvm >/dev/null 2>&1 || fail "no Mail file in the board directory"
leave

# From elsewhere: a copy in the mail directory is unpacked; the download stays.
start_tmux "$WORK" "$WORK/bin/tavrin" "$WORK/downloads/VERT.QWK"
wait_for "Hit any key to continue" 20
keys Space
wait_for "Msgs  Unread" 20
[ -f "$WORK/downloads/VERT.QWK" ] || fail "the downloaded packet was touched"
ls "$mail"/*.qvm >/dev/null 2>&1 || fail "no Mail file in the mail directory"
leave

# A Mail file named on the command line opens, in its board.
qvm=$(cd "$mail/vert" && ls *.qvm | head -1)
start_tmux "$WORK" "$WORK/bin/tavrin" "qvmail/vert/$qvm"
wait_for "Msgs  Unread" 20
leave

# A mistyped name is no file: the letters as before, the main menu as always.
start_tmux "$WORK" "$WORK/bin/tavrin" nosuch.qwk
wait_for "Press F1 for help"
screen_text | grep -q "Msgs  Unread" && fail "something was opened"
leave
# A file that is neither: said so, and the reader goes on.
echo "notes" >"$WORK/notes.txt"
start_tmux "$WORK" "$WORK/bin/tavrin" notes.txt
wait_for "Not a packet or Mail file: notes.txt"
keys Enter
wait_for "Press F1 for help"
leave
echo "named_packet: ok"
