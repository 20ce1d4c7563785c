#!/usr/bin/env bash
# Finding and long lines with the real reader: "/" in the area list opens
# the area of the message that holds the text, the viewer shows a line of
# 250 characters whole in four rows and reaches the tagline after it with
# End, "/" and F3 in the viewer find the text again, a text that no
# header holds is reported in the message list, and a text with colour
# codes between its letters is found as it shows, nothing inside a code.
source "$(dirname "$0")/lib.sh"

mail=$WORK/run/qvmail
mkdir -p "$mail"
sep=$(printf '%35s*---**---*' '')
message() {  # area number from subject body...
  printf '\r\n   Area: %s\r\n Msg No: %-6d 03/14/90\r\n   From: %s\r\n     To: All\r\nSubject: %s\r\n\r\n' "$1" "$2" "$3" "$4"
  shift 4
  for line in "$@"; do printf '%s\r\n' "$line"; done
  printf '%s\r\n' "$sep"
}
long=$(for i in $(seq 1 50); do printf 'w%03d ' "$i"; done)
long=${long% }
long="$long x"  # 250 characters
body=()
for i in $(seq 1 30); do body+=("line $i"); done
{
  printf 'FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n'
  message General 1 "Ann Author" "Hello" "Nothing here."
  message Trading 2 "Bob Baker" "For sale" "$long" "${body[@]}" "--- the tagline of Bob"
  message Trading 3 "Cy Cole" "Wanted" "The tagline was about a boat."
  message Colours 4 "Di Dale" "Painted" "Plain first." "The qu"$'\e'"[1;33mick |14brown@X1F fox"$'\e'"[0m jumps."
} > "$mail/19900315.qvm"

start_tmux "$WORK/run" "$BUILD/tavrin"
wait_for "Press F1 for help"
keys o
wait_for "19900315.qvm"
keys Enter
wait_for "General"

keys /
wait_for "Find:"
keys -l "TAGLINE"
keys Enter
wait_for "Msg# From"
screen_text | grep -q "Trading" || fail "the area found"
keys Enter
wait_for "Message 2, 39 lines"
# The long line: four rows, every word of it on screen.
for w in w001 w016 w017 w032 w033 w048 w049 w050; do
  screen_text | grep -q "$w" || fail "word $w of the long line"
done
screen_text | grep -q "^line 1 *$" || fail "the line after the long one"
keys End
wait_for "--- the tagline of Bob"

# Below the top row first: the tagline of this message goes to the top.
keys /
wait_for "Find:"
keys Enter
sleep 0.3
screen_text | sed -n 3p | grep -q "^--- the tagline of Bob" || fail "the tagline on top"
keys F3
wait_for "Message 3,"
screen_text | sed -n 3p | grep -q "The tagline was about a boat." || fail "the row found on top"
keys Escape
wait_for "Msg# From"

keys /
wait_for "Find:"
keys -l "no such words"
keys Enter
wait_for "Not found: no such words"
keys Enter
keys Escape

# From the area list: the words as they show, codes between their letters.
wait_for "General"
keys /
wait_for "Find:"
keys -l "quick brown fox"
keys Enter
wait_for "Msg# From"
screen_text | grep -q "Colours" || fail "the coloured area found"
keys Enter
wait_for "Message 4,"
screen_text | grep -q "The quick brown fox jumps." || fail "the coloured line as it shows"
keys /
wait_for "Find:"
keys -l "33mick"
keys Enter
wait_for "Not found: 33mick"
keys Enter
keys Escape
keys Escape
keys x
wait_for "Exit Tavrin (Y/N)?"
keys y
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"
echo "find: ok"
