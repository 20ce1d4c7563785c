#!/usr/bin/env bash
# A Blue Wave packet's display files through the real reader with real
# unzip: the five screens its INF names are listed by their places, and
# Enter shows one as a picture.
source "$(dirname "$0")/lib.sh"
unset TAVRIN_CONFIG XDG_CONFIG_HOME

mail=$WORK/bwmail
reader_with_unzip "$mail"
"$BUILD/tools/tavgen" -q --bluewave "$mail/VERT.MO1" --id VERT --messages 20 --areas 3 --welcome HELLO.ANS \
  --news NEWS.TXT --goodbye BYE.ANS --screens SYSOP.ANS,RULES.ANS || fail "tavgen"

start_tmux "$mail" "$WORK/bin/tavrin"
wait_for "Press F1 for help"
keys u
wait_for "Hit any key to continue" 20
keys Space
wait_for "Msgs  Unread" 20
wait_for "This packet brought 5 board files: F shows them"
keys f
wait_for "Board files"
order=$(screen_text | grep -oE '(Welcome|News|Board screen [45]|Goodbye) +[A-Z0-9.-]+' | tr -s ' ' | paste -sd,)
[ "$order" = "Welcome HELLO.ANS,News NEWS.TXT,Board screen 4 SYSOP.ANS,Board screen 5 RULES.ANS,Goodbye BYE.ANS" ] ||
  fail "list: $order"
keys Down Down Enter
wait_for "Board screen 4 of the Tavrin Blue Wave Board"
keys Escape
wait_for "Board files"
keys Escape
keys x
wait_for "Exit Tavrin"
keys y
[ "$(wait_exit)" = 0 ] || fail "exit"
[ -z "$(find "$mail" -mindepth 1 -type d)" ] || fail "a work directory was left"
echo "bw_board_files: ok"
