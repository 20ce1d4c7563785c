#!/usr/bin/env bash
# The tty driver on a real terminal (tmux): the picture and its colours, the
# keys, resizing, handing the terminal to a program, and giving the terminal
# back on every way out, including signals and a stop from outside.
source "$(dirname "$0")/lib.sh"

PROBE=$BUILD/tools/ttyprobe
[ -x "$PROBE" ] || fail "no $PROBE"

# Without a controlling terminal: a message and status 1.
status=0
setsid -w "$PROBE" </dev/null >/dev/null 2>"$WORK/err" || status=$?
[ "$status" = 1 ] || fail "without a terminal: status $status"
grep -q "ttyprobe: needs a terminal" "$WORK/err" || fail "without a terminal: $(cat "$WORK/err")"

# An interactive shell with job control, so that a stop is a real stop.
start_tmux "$WORK" env -i PATH="$PATH" TERM=xterm-256color PS1='$ ' bash --norc --noprofile -i
sleep 0.3
TTY=$(tmux display -p -t "$SESSION" '#{pane_tty}')
SID=$(ps -o sid= -p "$(tmux display -p -t "$SESSION" '#{pane_pid}')" | tr -d ' ')
BEFORE=$(stty -F "$TTY" -g)

pane() { tmux display -p -t "$SESSION" "$1"; }
probe_pid() { pgrep -s "$SID" -x ttyprobe; }
key_row() { screen_text | sed -n 7p; }
# run_probe: clears the pane and starts the probe as a job of the shell.
run_probe() {
  keys "clear; $PROBE" Enter
  wait_for "ttyprobe 25x80 colour"
}
# probe_status: the shell's $? once the probe has ended.
probe_status() {
  for ((i = 0; i < 50; i++)); do
    probe_pid >/dev/null || break
    sleep 0.1
  done
  keys 'echo "[exit $?]"' Enter
  wait_exit
}
given_back() {
  [ "$(pane '#{alternate_on}')" = 0 ] || fail "$1: still on the alternate screen"
  [ "$(pane '#{cursor_flag}')" = 1 ] || fail "$1: cursor hidden"
  [ "$(stty -F "$TTY" -g)" = "$BEFORE" ] || fail "$1: terminal modes not restored"
}
expect_keys() {
  local codes=$1; shift
  keys "$@"
  sleep 0.2
  key_row | grep -qF "$codes" || fail "keys $*: got '$(key_row)', wanted '$codes'"
}

run_probe
[ "$(pane '#{alternate_on}')" = 1 ] || fail "not on the alternate screen"
screen_text | grep -qF "╔════╗" || fail "box corners"
screen_text | grep -qF "║☺é░█║" || fail "CP437 glyphs"
screen_text | sed -n 25p | grep -q "^bottom row" || fail "bottom row"
top=$(screen_colours | head -1)
[[ $top == *"38;5;231"* && $top == *"48;5;19"* ]] || fail "white on blue title: $top"

expect_keys "1E61 2D00 3B00 4838 2E03 2C1A" a M-x F1 S-Up C-c C-z
expect_keys "011B 0082 1C0D 0E08 4700 5100" Escape é Enter BSpace Home NPage
expect_keys "4737 4F31 5032 0F09 0F00 4400" S-Home S-End S-Down Tab BTab F10
tmux set -s extended-keys on
expect_keys "1C0A" C-Enter

# A new size reaches the program, which takes it and draws again; no key comes with it.
tmux resize-window -t "$SESSION" -x 100 -y 30
sleep 0.3
screen_text | head -1 | grep -q "ttyprobe 30x100 colour.*END$" || fail "larger: title row"
screen_text | sed -n 30p | grep -q "^bottom row" || fail "larger: bottom row"
tmux resize-window -t "$SESSION" -x 80 -y 24
sleep 0.3
screen_text | head -1 | grep -q "ttyprobe 24x80 colour.*END *$" || fail "80x24: title row"
screen_text | sed -n 24p | grep -q "^bottom row" || fail "80x24: bottom row"
# Below 80x24 one notice stands in for the screen, and keys are not acted on.
tmux resize-window -t "$SESSION" -x 60 -y 20
sleep 0.3
screen_text | tr "\n" " " | tr -s " " | grep -q "Ttyprobe needs a terminal of at least 80x24 (this one is 60x20)" ||
  fail "smaller: no notice"
screen_text | grep -q "ttyprobe 25x80" && fail "smaller: the picture still shown"
keys a
sleep 0.2
tmux resize-window -t "$SESSION" -x 80 -y 25
sleep 0.3
screen_text | head -1 | grep -q "ttyprobe 25x80 colour.*END *$" || fail "back to 80x25: title row"
screen_text | sed -n 25p | grep -q "^bottom row" || fail "back to 80x25"
expect_keys "1C0A 3062" b  # the "a" typed at the notice is gone

# Handed back for a line and a key, then taken again.
keys p
wait_for "Paused; press a key"
[ "$(pane '#{alternate_on}')" = 0 ] || fail "pause: not handed back"
keys z
wait_for "pause key 2C7A"
[ "$(pane '#{alternate_on}')" = 1 ] || fail "pause: not taken again"

# A program run: Ctrl-C there is the program's, not ours.
keys s
wait_for "child ran"
keys C-c
wait_for "Child done; press a key"
keys x
wait_for "child status 130"

# Stopped from outside: the terminal is the shell's; fg takes it again.
kill -TSTP "$(probe_pid)"
wait_for "Stopped"
given_back "stop"
keys fg Enter
wait_for "ttyprobe 25x80 colour"
[ "$(pane '#{alternate_on}')" = 1 ] || fail "fg: not taken again"
expect_keys "1E61" a
# Continued in the background it leaves the terminal alone until fg.
kill -TSTP "$(probe_pid)"
wait_for "Stopped"
keys bg Enter
sleep 0.3
[ "$(pane '#{alternate_on}')" = 0 ] || fail "bg: took the terminal"
keys fg Enter
wait_for "ttyprobe 25x80 colour"
expect_keys "3062" b

keys q
[ "$(probe_status)" = 0 ] || fail "q: exit status"
given_back "normal exit"

# Every other way out gives the terminal back too.
for way in TERM:143 HUP:129 QUIT:131 INT:130 abort:134 terminate:3; do
  run_probe
  case ${way%%:*} in
    abort) keys f ;;
    terminate) keys t ;;
    *) kill -"${way%%:*}" "$(probe_pid)" ;;
  esac
  status=$(probe_status)
  [ "$status" = "${way##*:}" ] || fail "${way%%:*}: exit status $status"
  given_back "${way%%:*}"
done

# No colour wanted: intensity and reverse only.
keys "clear; NO_COLOR=1 $PROBE" Enter
wait_for "ttyprobe 25x80 mono"
screen_colours | grep -q "38;5\|48;5" && fail "mono: colours sent"
screen_colours | sed -n 25p | grep -qF $'\e[7mbottom row' || fail "mono: no reverse for grey background"
keys q
[ "$(probe_status)" = 0 ] || fail "mono: exit status"

echo "tty: ok"
