#!/usr/bin/env bash
# Conferences joined and dropped offline: a QWK packet whose messages are all
# in one of the board's three conferences. In the reader's area list C shows
# every conference, + marks one to join and - one to drop; Pack turns the
# marks into the messages the board asks for, through real zip: to the
# DOOR.ID's CONTROLNAME, or without DOOR.ID to "SBBS" (Synchronet), subject
# ADD or DROP, in the conference. MultiMail then reads them back from the REP.
source "$(dirname "$0")/lib.sh"
command -v mm >/dev/null || fail "MultiMail (mm) is not installed"

mkdir -p "$WORK/bin" "$WORK/packet"
cp "$BUILD/tavrin" "$WORK/bin/tavrin"
"$BUILD/tavset" --file "$WORK/bin/tavrin" --set "mail-directory=$WORK/qvmail" archive-program=zip \
  archive-options=-m unarchive-program=unzip unarchive-options=-n editor=true || fail "tavset --set"

pad() { local s=$1 n=$2; s=${s:0:n}; printf '%s%*s' "$s" $((n - ${#s})) ''; }
qwk_message() {  # NUMBER TO FROM SUBJECT CONFERENCE TEXT
  local body=$WORK/body.tmp len records
  printf '%s' "$6" | tr '\n' '\343' >"$body"
  len=$(stat -c %s "$body")
  records=$(((len + 127) / 128))
  pad ' ' 1; pad "$1" 7; pad 12-22-26 8; pad 09:30 5; pad "$2" 25; pad "$3" 25; pad "$4" 25; pad '' 12; pad '' 8
  pad $((records + 1)) 6
  printf '\341'"\\x$(printf %02x $(($5 & 255)))\\x$(printf %02x $(($5 >> 8)))"'\0\0 '
  cat "$body"
  printf '%*s' $((records * 128 - len)) ''
}
printf 'Vertrauen BBS\r\nSomewhere\r\n555-1234\r\nThe Sysop\r\n12345,VERT\r\n12-23-2026,10:00:00\r\n' \
  >"$WORK/packet/CONTROL.DAT"
printf 'FIRST USER\r\n\r\n0\r\n1\r\n2\r\n0\r\nPersonal\r\n1\r\nGeneral Chat\r\n5\r\nProgramming\r\n' \
  >>"$WORK/packet/CONTROL.DAT"
{
  pad "Made by hand for a test" 128
  qwk_message 17 'ALL' 'SECOND USER' 'Hello' 1 $'Anyone here?\n'
} >"$WORK/packet/MESSAGES.DAT"

# run_board DIR WITH_DOOR_ID EXPECTED_TO: unpack, mark, pack; MultiMail reads the REP.
run_board() {
  local dir=$1 door=$2 to=$3
  rm -rf "$dir" && mkdir -p "$dir/qvmail" "$dir/mm/down" "$dir/mm/up"
  local files=(CONTROL.DAT MESSAGES.DAT)
  rm -f "$WORK/packet/DOOR.ID"
  [ "$door" = yes ] && files+=(DOOR.ID)
  # MultiMail gets a plain DOOR.ID (odd lines make it crash); the reader one with odd lines too.
  [ "$door" = yes ] && printf 'DOOR = TestDoor\r\nVERSION = 1.0\r\nCONTROLNAME = QMAIL\r\nCONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\n' \
    >"$WORK/packet/DOOR.ID"
  (cd "$WORK/packet" && zip -q "$dir/mm/down/VERT.QWK" "${files[@]}")
  [ "$door" = yes ] && printf 'DOOR = TestDoor\r\nVERSION = 1.0\r\ngarbage without an equals sign\r\ncontrolname = QMAIL\r\nCONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\nCONTROLTYPE = REQUEST\r\n' \
    >"$WORK/packet/DOOR.ID"
  (cd "$WORK/packet" && zip -q "$dir/qvmail/VERT.QWK" "${files[@]}")
  "$BUILD/tavset" --file "$WORK/bin/tavrin" --set "mail-directory=$dir/qvmail" >/dev/null || fail "tavset"

  start_tmux "$dir/qvmail" "$WORK/bin/tavrin"
  wait_for "Press F1 for help"
  keys u
  wait_for "Hit any key to continue"
  keys Space
  wait_for "General Chat"
  screen_text | grep -q "Programming" && fail "a conference without messages listed before C"
  keys c
  wait_for "All conferences"
  wait_for "Programming"
  # General Chat (in the packet, marked), then the others: join Programming, drop General Chat.
  screen_text | grep -q "♦General Chat" || fail "the packet's conference is not marked"
  keys End +
  wait_for "+ Programming"
  keys Home -
  wait_for "-♦General Chat"
  [ -f "$dir/qvmail/20261223.qjm" ] || fail "no marks file beside the Mail file"
  keys p
  wait_for "Hit any key to continue"
  keys Space
  wait_for "1 conference to join, 1 to drop"
  keys Space
  wait_for "Replies packed into"
  keys Space
  sleep 0.3
  [ -f "$dir/qvmail/VERT.REP" ] || fail "no VERT.REP"
  [ ! -f "$dir/qvmail/20261223.qjm" ] || fail "marks file left after packing"
  screen_text | grep -q "+ Programming" && fail "mark left on the row after packing"
  keys x
  wait_for "Exit Tavrin"
  keys y
  [ "$(wait_exit)" = 0 ] || fail "exit after packing"

  cp "$dir/qvmail/VERT.REP" "$dir/mm/up/vert.rep"
  multimail_with_replies "$dir" "$dir/mm/down/VERT.QWK"
  wait_for "Letters written by you"
  keys Up Up Up Up Enter  # REPLY heads the list
  wait_for "All in Letters written by you"
  screen_text | grep -E " $to +ADD +Programming" >/dev/null || fail "the join message in MultiMail's list ($to)"
  screen_text | grep -E " $to +DROP +General Chat" >/dev/null || fail "the drop message in MultiMail's list ($to)"
  tmux kill-server >/dev/null 2>&1 || true
  sleep 0.3
}

run_board "$WORK/door" yes QMAIL
run_board "$WORK/synchronet" no SBBS
echo "conferences_multimail: ok"
