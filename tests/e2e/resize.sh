#!/usr/bin/env bash
# The reader follows its terminal: resized while a long message is shown
# (shrink, grow, narrower, wider, a storm of sizes), the screen is the whole
# terminal after each step and the message's last line is on its bottom row
# after End; the list behind keeps its selection; a box stays open.
source "$(dirname "$0")/lib.sh"

mail=$WORK/qvmail
mkdir -p "$mail" "$WORK/bin"
cp "$BUILD/tavrin" "$WORK/bin/tavrin"
"$BUILD/tavset" --file "$WORK/bin/tavrin" --set "mail-directory=$mail" || fail "tavset --set"

sep=$(printf '%35s*---**---*' '')
words=$(for i in $(seq 1 30); do printf 'word%d ' "$i"; done)
{
  printf 'FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n'
  for n in $(seq 1 30); do
    printf '\r\n   Area: General\r\n Msg No: %d     03/14/90\r\n   From: Sender %d\r\n     To: All\r\n' "$n" "$n"
    printf 'Subject: Subject %d\r\n\r\n' "$n"
    if [ "$n" = 3 ]; then
      for i in $(seq 1 80); do printf 'Line %d of the text %s\r\n' "$i" "$words"; done
      printf 'The last line\r\n'
    else
      printf 'Short text\r\n'
    fi
    printf '%s\r\n' "$sep"
  done
} >"$mail/19900315.qvm"

export COMSPEC=/bin/sh
start_tmux "$mail" "$WORK/bin/tavrin"
wait_for "Press F1 for help"
keys o
wait_for "19900315.qvm"
keys Enter
wait_for "Mail from 123/456"
keys Enter
wait_for "Sender 1"
keys Down Down Enter
wait_for "Message 3,"

size() { tmux resize-window -t "$SESSION" -x "$1" -y "$2"; sleep 0.3; }

# wait_row ROW TEXT: waits until screen row ROW (from 1) begins with TEXT.
wait_row() {
  local i
  for ((i = 0; i < 50; i++)); do
    screen_text | sed -n "$1p" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  fail "row $1 never began with: $2"
}

# status_width: the width of the viewer's status line, its blank column included.
status_width() { screen_text | sed -n 2p | sed 's/ *$//' | wc -m; }

# check_last ROWS COLS: once the screen has taken that size (the status line
# runs to the last column but one), End puts the last line on the bottom row.
check_last() {
  local rows=$1 cols=$2 i
  for ((i = 0; i < 50; i++)); do
    [ "$(status_width)" = "$cols" ] && break
    sleep 0.1
  done
  [ "$(status_width)" = "$cols" ] || fail "${cols}x$rows: status line not as wide as the terminal"
  keys Home End
  wait_row "$rows" "The last line"
  keys Home
  wait_row 3 "   Area: General"
}

check_last 25 80
for s in "80 24" "120 40" "80 30" "200 60" "81 24" "132 43" "80 25"; do
  set -- $s
  size "$1" "$2"
  check_last "$2" "$1"
done

# A storm of sizes while keys arrive: the last size wins and no key is lost.
for i in $(seq 1 20); do
  tmux resize-window -t "$SESSION" -x $((80 + i * 3)) -y $((24 + i))
  [ "$i" = 10 ] && tmux send-keys -t "$SESSION" End
done
wait_for "The last line"
check_last 44 140

# Narrower while a row is on top: that row stays on top.
keys Home
keys Down Down Down Down Down Down Down Down Down Down
top=$(screen_text | sed -n 3p | awk '{print $2}')
size 80 30
screen_text | sed -n 3p | grep -q "^Line $top of the text" || fail "the top row moved: $(screen_text | sed -n 3p)"
check_last 30 80

# Back in the list: its selection is Subject 3, on screen.
keys Escape
wait_for "Msg#"
screen_text | grep -q "Subject 3" || fail "list lost its selection"
size 100 24
screen_text | grep -q "Subject 3" || fail "list lost its selection after a resize"
# A form open through a resize keeps what was typed.
keys s
wait_for "MAILBOX.TXT"
keys m y b o x
size 80 50
size 130 24
screen_text | grep -q "mybox" || fail "the text typed in the form went with the resize"
keys Escape
wait_for "Msg#"
keys Escape
wait_for "Mail from 123/456"
# A new size while a program has the terminal is taken when the reader has it back.
keys d
wait_for "Type EXIT to return to Tavrin"
size 120 30
keys e x i t Enter
wait_for "Mail from 123/456"
for ((i = 0; i < 30; i++)); do
  heading=$(screen_text | grep -m1 "Msgs" || true)
  [ "${heading%%Msgs*}" != "$heading" ] && [ "${#heading}" -gt 100 ] && break
  sleep 0.1
done
prefix=${heading%%Msgs*}
[ "${#prefix}" = 85 ] || fail "after the shell: the area list not laid out for 120 columns: $heading"
# A Confirm box open through a resize stays open, inside the terminal.
keys x
wait_for "Exit Tavrin"
size 80 60
wait_for "Exit Tavrin"
size 80 24
wait_for "Exit Tavrin"
keys y
[ "$(wait_exit)" = 0 ] || fail "reader exit status"
echo "resize: ok"
