#!/usr/bin/env bash
# A Blue Wave packet unpacked by the reader, replied to (an echo reply and a
# netmail reply with its address) and packed with real zip into TAVBW.NEW,
# then opened by MultiMail beside the same packet: its area list counts what
# the reader's does, and its REPLY area lists both replies with their area,
# To, Subject and first line of text.
source "$(dirname "$0")/lib.sh"
command -v mm >/dev/null || fail "MultiMail (mm) is not installed"

mail=$WORK/qvmail
mkdir -p "$mail" "$WORK/bin" "$WORK/mm/down" "$WORK/mm/up"
cp "$BUILD/tavrin" "$WORK/bin/tavrin"
cat >"$WORK/fake-editor" <<'SH'
#!/bin/sh
for f; do last=$f; done
subject=$(grep '^Subject: ' "$last" | cut -c10- | tr -d '\r')
printf 'Text for %s\r\nSecond line.\r\n' "$subject" >>"$last"
SH
chmod +x "$WORK/fake-editor"
"$BUILD/tavset" --file "$WORK/bin/tavrin" --set "mail-directory=$mail" archive-program=zip \
  archive-options=-m unarchive-program=unzip unarchive-options=-n "editor=$WORK/fake-editor" quote-mode=never || fail "tavset --set"

# Seven areas: netmail, e-mail, read only, alias, private only, two titled "General".
"$BUILD/tools/tavgen" -q --bluewave "$WORK/mm/down/TAVBW.MO1" --messages 35 --areas 7 --user "First User" \
  --date 12/23/2026 --time 10:00:00 || fail "tavgen --bluewave"
cp -p "$WORK/mm/down/TAVBW.MO1" "$mail/TAVBW.MO1"

# ---- the reader: unpack, an echo reply, a netmail reply, pack
start_tmux "$mail" "$WORK/bin/tavrin"
wait_for "Press F1 for help"
keys u
wait_for "Hit any key to continue"
keys Space
wait_for "FidoNet netmail"
[ -f "$mail/20261223.qvm" ] && [ -f "$mail/20261223.qcm" ] || fail "no Mail file and companion from the packet"
[ ! -f "$mail/TAVBW.MO1" ] || fail "packet left after unpacking"
[ -f "$mail/WELCOME.BBS" ] || fail "the display file was not moved up"
# Personal mail heads the list: at its end the page holds the seven areas only.
screen_text | grep -q "Personal mail" || fail "no Personal mail row"
keys End
sleep 0.3
tavrin_counts=$(screen_text | sed -n 's/^ │  \(.*[^ ]\) \+\([0-9]\+\) \+[0-9]\+ \+[0-9]\+ \+[0-9]\+ *[│▲▼]$/\2/p' | tr '\n' ' ')
[ "$(wc -w <<<"$tavrin_counts")" = 7 ] || fail "seven areas in the reader's list: $tavrin_counts"

keys Home Down Enter
wait_for "Msg#"
keys Enter
wait_for "Subject:"
keys r
wait_for "Privacy:"
keys Enter Enter
wait_for "Netmail address"
screen_text | grep -q "Address: 2:300/1 " || fail "the sender's address is not offered"
keys Enter
sleep 0.5
grep -q "^Address: 2:300/1" "$mail"/*._01 || fail "the address is not kept in the Reply file"
keys x
wait_for "Msg#"
keys x
wait_for "Private letters only"
keys Down Down Down Down Down Enter
wait_for "Msg#"
keys Enter
wait_for "Subject:"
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
[ -f "$mail/TAVBW.NEW" ] || fail "no TAVBW.NEW after packing"
listing=$(unzip -l "$mail/TAVBW.NEW")
grep -q "TAVBW.UPL" <<<"$listing" || fail "TAVBW.UPL not in the packet"
! ls "$mail"/*._* >/dev/null 2>&1 || fail "Reply files left after packing"
keys x
wait_for "Exit Tavrin"
keys y
[ "$(wait_exit)" = 0 ] || fail "exit after packing"

# ---- MultiMail: the same packet, the replies in its reply directory
cp "$mail/TAVBW.NEW" "$WORK/mm/up/tavbw.new"  # it looks for the lower-case name
multimail_with_replies "$WORK" "$WORK/mm/down/TAVBW.MO1"
wait_for "Welcome to the Tavrin Blue Wave Board" 10
keys q
wait_for "Letters written by you"
# Rows of areas with replies begin with an R.
mm_counts=$(screen_text | sed -n 's/^x#xR\? \+[0-9]\+  .* \([0-9]\+\) \+[0-9.]\+ \+[0-9.]\+ \+x#x$/\1/p' | tr '\n' ' ')
[ "$mm_counts" = "$tavrin_counts" ] || fail "messages per area: MultiMail $mm_counts, the reader $tavrin_counts"
screen_text | grep -qE "REPLY +Letters written by you +2 " || fail "MultiMail does not count two replies"
keys Up Up Up Up Up Up Up Up Enter  # REPLY heads the list
wait_for "All in Letters written by you"
screen_text | grep -E "FidoNet netma" >/dev/null || fail "the netmail reply in MultiMail's list"
screen_text | grep -E " General " >/dev/null || fail "the echo reply in MultiMail's list"

keys Enter
wait_for "Second line."
first=$(screen_text)
keys Space
wait_for "(2 of 2)"
second=$(screen_text)
# Each letter, in whichever order MultiMail sorts them: its area, To (with
# the netmail address), Subject and first line of text belong together.
check_letter() {  # area to-pattern
  local letter=$second subject
  grep -qF "REPLY in: $1 " <<<"$first" && letter=$first
  grep -qF "REPLY in: $1 " <<<"$letter" || fail "no letter in $1"
  grep -qE "^ +To: $2" <<<"$letter" || fail "To of the letter in $1"
  subject=$(sed -n 's/^  Subj: \(Re: .*[^ ]\) *$/\1/p' <<<"$letter")
  [ -n "$subject" ] || fail "Subject of the letter in $1"
  grep -qx "Text for $subject *" <<<"$letter" || fail "first line of the letter in $1"
}
check_letter "FidoNet netmail" "[A-Z][^ ]* [^ ]* @ 2:300/1 "
check_letter "General" "[A-Z][^ ]* [^ @]* +Stat"
echo "bluewave_multimail: ok"
