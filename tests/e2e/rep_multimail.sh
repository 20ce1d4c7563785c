#!/usr/bin/env bash
# A QWK packet unpacked by the reader and a REP packed by it, read by
# another reader: a reply (to a message with a seven-digit number) and a new
# message for a QWK board, packed one at a time with real zip (the second
# pack keeps the first one's message, taken out with real unzip), then
# opened by MultiMail beside the board's QWK packet; its REPLY area must
# list both with their conference, To, Subject and first line of text.
source "$(dirname "$0")/lib.sh"
command -v mm >/dev/null || fail "MultiMail (mm) is not installed"

mail=$WORK/qvmail
mkdir -p "$mail" "$WORK/bin" "$WORK/packet"
cp "$BUILD/tavrin" "$WORK/bin/tavrin"
# The fake editor writes a line naming the subject it was given.
cat >"$WORK/fake-editor" <<'SH'
#!/bin/sh
for f; do last=$f; done
subject=$(grep '^Subject: ' "$last" | cut -c10- | tr -d '\r')
printf 'Text for %s\r\nSecond line.\r\n' "$subject" >>"$last"
SH
chmod +x "$WORK/fake-editor"
"$BUILD/tavset" --file "$WORK/bin/tavrin" --set "mail-directory=$mail" archive-program=zip \
  archive-options=-m unarchive-program=unzip unarchive-options=-n "editor=$WORK/fake-editor" quote-mode=never || fail "tavset --set"

# ---- the board's QWK packet, by hand
pad() { local s=$1 n=$2; s=${s:0:n}; printf '%s%*s' "$s" $((n - ${#s})) ''; }
# qwk_message NUMBER DATE TIME TO FROM SUBJECT CONFERENCE TEXT
qwk_message() {
  local body=$WORK/body.tmp len records
  printf '%s' "$8" | tr '\n' '\343' >"$body"
  len=$(stat -c %s "$body")
  records=$(((len + 127) / 128))
  pad ' ' 1; pad "$1" 7; pad "$2" 8; pad "$3" 5; pad "$4" 25; pad "$5" 25; pad "$6" 25; pad '' 12; pad '' 8
  pad $((records + 1)) 6
  printf '\341'"\\x$(printf %02x $(($7 & 255)))\\x$(printf %02x $(($7 >> 8)))"'\0\0 '
  cat "$body"
  printf '%*s' $((records * 128 - len)) ''
}
printf 'Vertrauen BBS\r\nSomewhere\r\n555-1234\r\nThe Sysop\r\n12345,VERT\r\n12-23-2026,10:00:00\r\n' \
  >"$WORK/packet/CONTROL.DAT"
printf 'FIRST USER\r\n\r\n0\r\n2\r\n2\r\n0\r\nPersonal\r\n1\r\nGeneral Chat\r\n5\r\nProgramming\r\n' \
  >>"$WORK/packet/CONTROL.DAT"
{
  pad "Made by hand for a test" 128
  qwk_message 1234567 12-22-26 09:30 'FIRST USER' 'SECOND USER' 'Meeting' 1 $'Can you come on Friday?\n'
  qwk_message 17 12-22-26 09:31 'ALL' 'THIRD USER' 'Pointers' 5 $'Why pointers?\n'
} >"$WORK/packet/MESSAGES.DAT"
mkdir -p "$WORK/mm/down" "$WORK/mm/up"
(cd "$WORK/packet" && zip -q "$WORK/mm/down/VERT.QWK" CONTROL.DAT MESSAGES.DAT)

# ---- the reader unpacks the same packet: a Mail file and its companion
cp "$WORK/mm/down/VERT.QWK" "$mail/VERT.QWK"

# ---- answer and pack in the reader
start_tmux "$mail" "$WORK/bin/tavrin"
wait_for "Press F1 for help"
keys u
wait_for "Hit any key to continue"
keys Space
wait_for "General Chat"
[ -f "$mail/20261223.qvm" ] && [ -f "$mail/20261223.qcm" ] || fail "no Mail file and companion from the packet"
[ ! -f "$mail/VERT.QWK" ] || fail "packet left after unpacking"
# The message to the caller heads the list in Personal mail; the reply is written there.
screen_text | grep -E "Personal mail +1 +1 +0 +0" >/dev/null || fail "no Personal mail row"
keys Enter
wait_for "SECOND USER"
keys Enter
wait_for "Can you come on Friday?"
keys r
wait_for "Privacy:"
keys Enter Enter
sleep 0.5
ls "$mail"/*._01 >/dev/null 2>&1 || fail "no reply file"
keys x
wait_for "Msg#"
keys x
wait_for "Programming"
keys p
wait_for "Hit any key to continue"
keys Space
packed_box
sleep 0.3
[ -f "$mail/VERT.REP" ] || fail "no VERT.REP after the first pack"
# The reply above was written in Personal mail, the first row; Programming is the third.
keys Down Down Enter
wait_for "THIRD USER"
keys a
wait_for "Privacy:"
keys Enter "Hello all" Enter Enter
wait_for "Hello all"
keys x
wait_for "Replies"
keys p
wait_for "Keep the replies already in VERT.REP (Y/N)?"
keys y
wait_for "inflating: VERT.MSG"  # unzip takes out the earlier message file
wait_for "Hit any key to continue"
keys Space
wait_for "updating: VERT.MSG"  # zip replaces it with the one holding both
wait_for "Hit any key to continue"
keys Space
packed_box
sleep 0.3
# Listed first: grep -q leaving early would fail the pipe under pipefail.
listing=$(unzip -l "$mail/VERT.REP")
grep -q "VERT.MSG" <<<"$listing" || fail "VERT.MSG not in the REP"
# The reply names the board's full seven-digit number, which the Mail file holds only in part.
unzip -p "$mail/VERT.REP" VERT.MSG >"$WORK/VERT.MSG"
[ "$(dd if="$WORK/VERT.MSG" bs=1 skip=$((128 + 108)) count=8 2>/dev/null)" = "1234567 " ] \
  || fail "the reply does not name message 1234567"
[ ! -f "$mail/VERT.MSG" ] || fail "VERT.MSG left beside the REP"
! ls "$mail"/*._01 "$mail"/*.@01 >/dev/null 2>&1 || fail "Reply files left after packing"
keys x
wait_for "Exit Tavrin"
keys y
[ "$(wait_exit)" = 0 ] || fail "exit after packing"

# ---- MultiMail opens the QWK packet with the REP in its reply directory
cp "$mail/VERT.REP" "$WORK/mm/up/vert.rep"  # it looks for the lower-case name
multimail_with_replies "$WORK" "$WORK/mm/down/VERT.QWK"
wait_for "Letters written by you"
keys Up Up Up Up Enter  # REPLY heads the list
wait_for "All in Letters written by you"
screen_text | grep -E "SECOND USER +(Re: )?Meeting +General Chat" >/dev/null || fail "the reply in MultiMail's list"
screen_text | grep -E " All +Hello all +Programming" >/dev/null || fail "the new message in MultiMail's list"

# Each letter, in whichever order MultiMail sorts them: conference, To,
# Subject and the first line of text belong together.
keys Enter
wait_for "Second line."
first=$(screen_text)
keys Space
wait_for "(2 of 2)"
second=$(screen_text)
check_letter() {  # first-line to subject conference
  local letter=$second
  grep -qF "$1" <<<"$first" && letter=$first
  grep -qF "$1" <<<"$letter" || fail "no letter begins: $1"
  grep -qF "To: $2 " <<<"$letter" || fail "To of: $1"
  grep -qE "Subj: $3 *\$" <<<"$letter" || fail "Subject of: $1"
  grep -qF "REPLY in: $4 " <<<"$letter" || fail "conference of: $1"
}
check_letter "Text for Re: Meeting" "SECOND USER" "Re: Meeting" "General Chat"
check_letter "Text for Hello all" "All" "Hello all" "Programming"
echo "rep_multimail: ok"
