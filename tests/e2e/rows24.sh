#!/usr/bin/env bash
# Both programs in the common 80x24 terminal, with real unzip: the bottom row
# is used, a program runs on a cleared screen with its pause on that row, a
# terminal made too small shows the notice and acts on no key, and growing it
# back brings the screen back whole. Also --version and --help without one.
E2E_ROWS=24
source "$(dirname "$0")/lib.sh"

# Answered before any screen: no terminal needed.
for prog in tavrin tavset; do
  status=0
  setsid -w "$BUILD/$prog" --version </dev/null >"$WORK/out" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "$prog --version: status $status"
  grep -q "^T${prog:1} Version 1.0" "$WORK/out" || fail "$prog --version: $(cat "$WORK/out")"
  status=0
  setsid -w "$BUILD/$prog" --help </dev/null >"$WORK/out" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "$prog --help: status $status"
  grep -q "^Usage: $prog" "$WORK/out" || fail "$prog --help: $(cat "$WORK/out")"
done

mail=$WORK/qvmail
mkdir -p "$mail" "$WORK/bin"
cp "$BUILD/tavrin" "$WORK/bin/tavrin"
"$BUILD/tavset" --file "$WORK/bin/tavrin" --set "mail-directory=$mail" unarchive-program=unzip \
  unarchive-options=-n || fail "tavset --set"

sep=$(printf '%35s*---**---*' '')
{
  printf 'FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n\r\n'
  printf '   Area: General\r\n Msg No: 17     03/14/90\r\n   From: Second User\r\n     To: First User\r\n'
  printf 'Subject: Long one\r\n\r\n'
  for i in $(seq 1 40); do printf 'Line %d of the text\r\n' "$i"; done
  printf '%s\r\n' "$sep"
} >"$WORK/MAIL0001.TXT"
(cd "$WORK" && zip -q "$mail/fastmail.zip" MAIL0001.TXT)

start_tmux "$mail" "$WORK/bin/tavrin"
wait_for "Press F1 for help"
keys u
wait_for "Hit any key to continue"
screen_text | sed -n 24p | grep -q "^Hit any key to continue \.\.\." || fail "pause not at the start of row 24"
# The empty message line of the run, then unzip's own output from the top.
[ -z "$(screen_text | head -1)" ] && screen_text | sed -n 2p | grep -q "^Archive:" ||
  fail "unzip did not start on a cleared screen"
keys Space
wait_for "Mail from 123/456"
keys Enter
wait_for "Second User"
keys Enter
wait_for "Line 16 of the text"
screen_text | sed -n 24p | grep -q "^Line 16 of the text" || fail "first page does not reach row 24"
keys End
wait_for "Line 40 of the text"
screen_text | sed -n 24p | grep -q "^Line 40 of the text" || fail "last line not on row 24"
picture=$(screen_text)

# Too small: the notice alone; K (kill) and Esc typed meanwhile do nothing.
tmux resize-window -t "$SESSION" -x 70 -y 20
wait_for "Tavrin needs a terminal of at least 80x24 (this one is 70x20)"
screen_text | grep -q "Line 40" && fail "the message still shown under the notice"
keys k Escape
sleep 0.3
tmux resize-window -t "$SESSION" -x 80 -y 24
wait_for "Line 40 of the text"
sleep 0.2
[ "$(screen_text)" = "$picture" ] || fail "the viewer did not come back whole"

keys x
wait_for "Msg#"
keys Escape
wait_for "Mail from 123/456"
keys x
wait_for "Exit Tavrin"
keys y
[ "$(wait_exit)" = 0 ] || fail "reader exit status"

# Tavset: the Palette's help line on row 24, the Slot menu beside the Palette.
tmux respawn-pane -k -t "$SESSION" "printf '\\033[H\\033[2J'; cd $(printf %q "$WORK") && TERM=xterm-256color $(printf %q "$BUILD/tavset") --file bin/tavrin; echo \"[exit \$?]\"; sleep 60"
wait_for "Tavset Version 1.0"
keys s
wait_for "Customise ..."
keys End Enter
wait_for "Background"
keys b
wait_for "Normal text"
keys n
wait_for "Palette"
screen_text | sed -n 24p | grep -q "^ Use ↑↓→← to pick colour" || fail "Palette help not on row 24"
screen_text | grep -q "Highlighted text" || fail "Slot menu hidden while picking"
keys Escape Escape Escape Escape
sleep 0.3
keys Escape
[ "$(wait_exit)" = 0 ] || fail "tavset exit status"
echo "rows24: ok"
