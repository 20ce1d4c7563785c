#!/usr/bin/env bash
# A generated QWK packet through the real reader with real unzip, and through
# MultiMail, an independent offline reader: each conference has the same
# number of messages in both, and the same as the packet holds.
source "$(dirname "$0")/lib.sh"
# Settings of a user's own never reach the test: only $HOME, the test's, is left.
unset TAVRIN_CONFIG XDG_CONFIG_HOME

mail=$WORK/qvmail
mkdir -p "$mail" "$WORK/bin" "$WORK/mm"
reader_with_unzip "$mail"

# MultiMail lists messages marked deleted too: a packet without them.
"$BUILD/tools/tavgen" -q --qwk "$WORK/mm/VERT.QWK" --messages 600 --conferences 5 --deleted 0 --headers \
  --counts >"$WORK/counts" || fail "tavgen"
cp "$WORK/mm/VERT.QWK" "$mail/VERT.QWK"

start_tmux "$mail" "$WORK/bin/tavrin"
wait_for "Press F1 for help"
keys u
wait_for "Hit any key to continue" 20
keys Space
wait_for "Mail from Tavrin Test Board" 20  # CONTROL.DAT names the board
screen_text >"$WORK/tavrin.screen"
[ ! -e "$mail/VERT.QWK" ] || fail "the packet was not deleted"
[ -f "$mail/19900315.qcm" ] || fail "no companion file"
[ -f "$mail/WELCOME" ] || fail "the bulletin was not moved up"
[ -z "$(find "$mail" -mindepth 1 -type d)" ] || fail "a work directory was left"
keys x
wait_for "Exit Tavrin"
keys y
[ "$(wait_exit)" = 0 ] || fail "exit"

# MultiMail keeps its settings and directories under $HOME, which is the test's own.
mm -h </dev/null >/dev/null 2>&1 || true
[ -f "$HOME/.mmailrc" ] || fail "MultiMail wrote no settings"
start_tmux "$WORK/mm" mm "$WORK/mm/VERT.QWK"
wait_for "ANSI View: WELCOME" 20
keys q
wait_for "Active Areas" 20
screen_text >"$WORK/mm.screen"
keys q
keys q
keys y

while IFS=$'\t' read -r count name; do
  t=$(grep -F "  $name  " "$WORK/tavrin.screen" | sed -E "s/.*  $name +([0-9]+) .*/\1/")
  m=$(grep -F "  $name  " "$WORK/mm.screen" | sed -E "s/.*  $name +([0-9]+) +[0-9]+ .*/\1/")
  [ "$t" = "$count" ] || fail "Tavrin shows ${t:-nothing} messages in $name, the packet holds $count"
  [ "$m" = "$count" ] || fail "MultiMail shows ${m:-nothing} messages in $name, the packet holds $count"
done <"$WORK/counts"
[ "$(wc -l <"$WORK/counts")" = 5 ] || fail "conference list"
echo "qwk: ok"
