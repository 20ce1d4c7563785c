#!/usr/bin/env bash
# The board's files through the real reader with real unzip: a QWK packet
# whose CONTROL.DAT names its welcome, news and goodbye files, then a second
# one whose bulletins carry an older date; F lists the latest packet's first
# and Enter shows one as a picture.
source "$(dirname "$0")/lib.sh"
unset TAVRIN_CONFIG XDG_CONFIG_HOME

mail=$WORK/qvmail
reader_with_unzip "$mail"
"$BUILD/tools/tavgen" -q --qwk "$mail/VERT.QWK" --id VERT --messages 30 --conferences 3 --welcome HELLO \
  --news SBBSNEWS --goodbye BYE.ANS --bulletins 1,10 --new-files || fail "tavgen"

unpack() {
  start_tmux "$mail" "$WORK/bin/tavrin"
  wait_for "Press F1 for help"
  keys u
  wait_for "Hit any key to continue" 20
  keys Space
  wait_for "Msgs  Unread" 20
}
leave() {
  keys x
  wait_for "Exit Tavrin"
  keys y
  [ "$(wait_exit)" = 0 ] || fail "exit"
}
row() { screen_text | grep -F -- "$1" | head -1; }

unpack
wait_for "This packet brought 2 bulletins, a new-files list and 3 more: F shows them"
keys f
wait_for "Board files"
screen_text >"$WORK/first.screen"
order=$(grep -oE '(Welcome|News|Bulletin [0-9]+|New files|Goodbye) +[A-Z0-9.-]+' "$WORK/first.screen" |
  tr -s ' ' | paste -sd,)
[ "$order" = "Welcome HELLO,News SBBSNEWS,Bulletin 1 BLT-1,Bulletin 10 BLT-10,New files NEWFILES.DAT,Goodbye BYE.ANS" ] ||
  fail "first list: $order"
keys Enter
wait_for "Welcome to the Tavrin Test Board, FIRST USER!"
keys Escape
wait_for "Board files"
keys Escape
leave

# The next packet's bulletin 2 was written long ago by the board's clock.
"$BUILD/tools/tavgen" -q --qwk "$mail/VERT.QW0" --id VERT --messages 10 --conferences 3 --date 03/16/1990 \
  --bulletins 2 --files-dated 01/01/1990 || fail "tavgen"
unpack
wait_for "This packet brought a bulletin and a welcome screen: F shows them"
keys f
wait_for "Board files"
first=$(screen_text | grep -oE 'Bulletin 2 +BLT-2 +[0-9]+ +1990-01-01' || true)
[ -n "$first" ] || fail "the newer packet's old-dated bulletin is not listed"
order=$(grep -oE '(Welcome|News|Bulletin [0-9]+|New files|Goodbye) +[A-Z0-9.-]+' <(screen_text) | tr -s ' ' | paste -sd,)
[ "$order" = "Welcome WELCOME,Bulletin 2 BLT-2,Welcome HELLO,News SBBSNEWS,Bulletin 1 BLT-1,Bulletin 10 BLT-10,New files NEWFILES.DAT,Goodbye BYE.ANS" ] ||
  fail "second list: $order"
keys Escape
leave
[ -f "$mail/tavrin.brd" ] || fail "no record of the board's files"
[ -z "$(find "$mail" -mindepth 1 -type d)" ] || fail "a work directory was left"
echo "board_files: ok"
