#!/usr/bin/env bash
# Two conferences of one name, seven-digit message numbers and Reply files
# that start with a blank line: the reader shows "General" and "General (2)"
# as two areas, lists the numbers whole, and packs a reply to each with real
# zip into the conference of the message it answers; MultiMail then reads
# both letters of the REP.
source "$(dirname "$0")/lib.sh"
command -v mm >/dev/null || fail "MultiMail (mm) is not installed"

mail=$WORK/qvmail
mkdir -p "$mail" "$WORK/bin" "$WORK/packet"
cp "$BUILD/tavrin" "$WORK/bin/tavrin"
# The fake editor puts a blank line before everything (as a user pressing
# Enter at the top does) and one before its text, a line naming the subject.
cat >"$WORK/fake-editor" <<'SH'
#!/bin/sh
for f; do last=$f; done
subject=$(grep '^Subject: ' "$last" | cut -c10- | tr -d '\r')
{ printf '\r\n'; cat "$last"; printf '\r\nText for %s\r\n' "$subject"; } >"$last.new" && mv "$last.new" "$last"
SH
chmod +x "$WORK/fake-editor"
"$BUILD/tavset" --file "$WORK/bin/tavrin" --set "mail-directory=$mail" archive-program=zip \
  archive-options=-m unarchive-program=unzip unarchive-options=-n "editor=$WORK/fake-editor" quote-mode=never || fail "tavset --set"

printf 'Vertrauen BBS\r\nSomewhere\r\n555-1234\r\nThe Sysop\r\n12345,VERT\r\n12-23-2026,10:00:00\r\n' \
  >"$WORK/packet/CONTROL.DAT"
printf 'FIRST USER\r\n\r\n0\r\n2\r\n2\r\n0\r\nPersonal\r\n1\r\nGeneral\r\n2\r\nGENERAL\r\n' >>"$WORK/packet/CONTROL.DAT"
{
  pad "Made by hand for a test" 128
  qwk_message 1000001 12-22-26 09:30 'ALL' 'SECOND USER' 'First' 1 $'In the first General.\n'
  qwk_message 1000002 12-22-26 09:31 'ALL' 'THIRD USER' 'Second' 2 $'In the second one.\n'
} >"$WORK/packet/MESSAGES.DAT"
mkdir -p "$WORK/mm/down" "$WORK/mm/up"
(cd "$WORK/packet" && zip -q "$WORK/mm/down/VERT.QWK" CONTROL.DAT MESSAGES.DAT)
cp "$WORK/mm/down/VERT.QWK" "$mail/VERT.QWK"

start_tmux "$mail" "$WORK/bin/tavrin"
wait_for "Press F1 for help"
keys u
wait_for "Hit any key to continue"
keys Space
wait_for "GENERAL (2)"
screen_text | grep -qE "General +1 " || fail "the first General is not an area of its own"
# ---- a reply in each: the areas are in the conference list's order
keys Enter
wait_for "SECOND USER"
screen_text | grep -qE "1000001 SECOND USER +ALL +First" || fail "the list row of 1000001"
keys r
wait_for "Privacy:"
keys Enter Enter
sleep 0.5
keys x
wait_for "GENERAL (2)"
keys Down Enter
wait_for "THIRD USER"
screen_text | grep -qE "1000002 THIRD USER +ALL +Second" || fail "the list row of 1000002"
keys Enter
wait_for "Message 1000002,"
keys r
wait_for "Privacy:"
keys Enter Enter
sleep 0.5
keys x
wait_for "Msg#"
keys x
wait_for "Replies"
keys p
wait_for "Hit any key to continue"
keys Space
packed_box
sleep 0.3
[ -f "$mail/VERT.REP" ] || fail "no VERT.REP: $(screen_text | grep -F 'not on the board' || true)"
unzip -p "$mail/VERT.REP" VERT.MSG >"$WORK/VERT.MSG"
# Each reply's header: the conference at offset 1, the message answered at 108.
field() { dd if="$WORK/VERT.MSG" bs=1 skip=$(($1)) count="$2" 2>/dev/null; }
replies=""
for at in 128 $((128 + 128 * $(field "128 + 116" 6))); do
  replies+="$(field "$at + 1" 7 | tr -d ' ')>$(field "$at + 108" 8 | tr -d ' ') "
done
case "$replies" in
  "1>1000001 2>1000002 " | "2>1000002 1>1000001 ") ;;
  *) fail "replies go to: $replies" ;;
esac
keys x
wait_for "Exit Tavrin"
keys y
[ "$(wait_exit)" = 0 ] || fail "exit after packing"

# ---- MultiMail reads both letters
cp "$mail/VERT.REP" "$WORK/mm/up/vert.rep"
multimail_with_replies "$WORK" "$WORK/mm/down/VERT.QWK"
wait_for "Letters written by you"
keys Up Up Up Up Enter  # REPLY heads the list
wait_for "All in Letters written by you"
keys Enter
wait_for "Text for Re:"
first=$(screen_text)
keys Space
wait_for "(2 of 2)"
second=$(screen_text)
for subject in First Second; do
  grep -qF "Text for Re: $subject" <<<"$first$second" || fail "MultiMail does not show the reply to $subject"
done
echo "rep_conferences: ok"
