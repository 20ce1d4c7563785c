#!/usr/bin/env bash
# A QWK packet whose MESSAGES.DAT was cut short, through real unzip: the
# reader reads what is there, says so and keeps the packet, and asks before
# unpacking it again; the whole packet fetched again then unpacks, and its
# welcome screen replaces the one the damaged packet brought.
source "$(dirname "$0")/lib.sh"
unset TAVRIN_CONFIG XDG_CONFIG_HOME

mail=$WORK/qvmail
mkdir -p "$mail" "$WORK/bin" "$WORK/packet"
reader_with_unzip "$mail"

printf 'Vertrauen BBS\r\nSomewhere\r\n555-1234\r\nThe Sysop\r\n12345,VERT\r\n12-23-2026,10:00:00\r\n' \
  >"$WORK/packet/CONTROL.DAT"
printf 'FIRST USER\r\n\r\n0\r\n3\r\n0\r\n1\r\nGeneral\r\n' >>"$WORK/packet/CONTROL.DAT"
{
  pad "Made by hand for a test" 128
  qwk_message 1 12-22-26 09:30 'ALL' 'SECOND USER' 'First' 1 $'The first message.\n'
  qwk_message 2 12-22-26 09:31 'ALL' 'THIRD USER' 'Second' 1 $'The second message, which the cut leaves in part.\n'
  qwk_message 3 12-22-26 09:32 'ALL' 'FOURTH USER' 'Third' 1 $'The third message.\n'
} >"$WORK/whole.dat"
head -c $((128 * 4 + 20)) "$WORK/whole.dat" >"$WORK/packet/MESSAGES.DAT"
printf 'The old welcome\r\n' >"$WORK/packet/WELCOME"
(cd "$WORK/packet" && zip -q "$mail/VERT.QWK" CONTROL.DAT MESSAGES.DAT WELCOME)
cp "$mail/VERT.QWK" "$WORK/damaged.qwk"

start_tmux "$mail" "$WORK/bin/tavrin"
wait_for "Press F1 for help"
keys u
wait_for "Hit any key to continue"
keys Space
wait_for "Packet VERT.QWK is damaged: 1 of 3 messages read; the packet is kept"
keys Enter
wait_for "General"
screen_text | grep -qE "General +2 " || fail "the messages read are not in the area list"
cmp -s "$mail/VERT.QWK" "$WORK/damaged.qwk" || fail "the damaged packet was not kept as it was"
[ "$(cat "$mail/WELCOME")" = $'The old welcome\r' ] || fail "the welcome screen did not come up"
keys x
wait_for "Exit Tavrin"
keys y
[ "$(wait_exit)" = 0 ] || fail "exit"

# ---- the next call: Unpack asks first
start_tmux "$mail" "$WORK/bin/tavrin"
wait_for "Press F1 for help"
keys u
wait_for "Damaged packet VERT.QWK was unpacked before. Unpack it again (Y/N)?"
keys n
sleep 0.3
[ "$(ls "$mail"/*.qv? | wc -l)" = 1 ] || fail "the damaged packet was unpacked again unasked"

# ---- the whole packet, fetched again
cp "$WORK/whole.dat" "$WORK/packet/MESSAGES.DAT"
printf 'The new welcome\r\n' >"$WORK/packet/WELCOME"
rm "$mail/VERT.QWK"
(cd "$WORK/packet" && zip -q "$mail/VERT.QWK" CONTROL.DAT MESSAGES.DAT WELCOME)
keys u
wait_for "Hit any key to continue"
keys Space
wait_for "General"
sleep 0.3
screen_text | grep -qE "General +3 " || fail "the whole packet's messages"
[ ! -e "$mail/VERT.QWK" ] || fail "the whole packet was not deleted"
[ "$(cat "$mail/WELCOME")" = $'The new welcome\r' ] || fail "the newer welcome screen did not replace the older"
[ -z "$(find "$mail" -mindepth 1 -type d)" ] || fail "a work directory was left"
keys x
wait_for "Exit Tavrin"
keys y
[ "$(wait_exit)" = 0 ] || fail "exit"
echo "qwk_damaged: ok"
