#!/usr/bin/env bash
# The demo a new user starts with: three boards with a packet each, a reader
# that unpacks, shows and answers them; a second run starts afresh.
source "$(dirname "$0")/lib.sh"

demo=$WORK/demo
cat >"$WORK/fake-editor" <<'SH'
#!/bin/sh
for f; do last=$f; done
printf 'See you on Friday.\r\n' >>"$last"
SH
chmod +x "$WORK/fake-editor"
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/demo.sh

start_demo() {
  tmux kill-session -t "$SESSION" >/dev/null 2>&1 || true
  start_tmux "$WORK" env -u TAVRIN_CONFIG "EDITOR=$WORK/fake-editor" VISUAL= bash "$script" "$BUILD" "$demo"
  wait_for "Press F1 for help"
}

# The user has settings of their own, made by tavset from a reader they may
# not rewrite; the demo must neither use nor change them.
mkdir -p "$WORK/installed"
cp "$BUILD/tavrin" "$WORK/installed/tavrin"
chmod 0555 "$WORK/installed/tavrin"
user_cfg=$HOME/.config/tavrin/tavrin.cfg
(cd "$WORK/installed" && env -u TAVRIN_CONFIG "$BUILD/tavset" --set mail-directory=/nowhere editor=none) ||
  fail "user settings not made"
user_before=$(md5sum <"$user_cfg")

start_demo
grep -qx "editor: $WORK/fake-editor" <("$BUILD/tavset" --show --file "$demo/tavrin") || fail "editor not set"
[ -f "$demo/qvmail/harbour/fastmail.zip" ] && [ -f "$demo/qvmail/nightowl/fastmail.zip" ] && [ -f "$demo/qvmail/vert/VERT.QWK" ] || fail "packets"
[ -f "$demo/tavrin.hlp" ] || fail "help file"

keys b
wait_for "Night Owl BBS"
keys Enter
keys u
wait_for "Hit any key to continue"
keys Space
wait_for "Mail from Harbour Lights BBS"
[ ! -f "$demo/qvmail/harbour/fastmail.zip" ] || fail "packet left after unpacking"
keys Enter
keys Enter
wait_for "Subject:"
keys r
wait_for "Privacy:"
keys Enter Enter
sleep 0.5
ls "$demo/qvmail/harbour/"*._* >/dev/null 2>&1 || fail "no reply file"
grep -q "See you on Friday." "$demo/qvmail/harbour/"*._* || fail "editor text missing"
keys F1
wait_for "Help"
keys Escape
keys x x x
wait_for "Exit Tavrin (Y/N)?"
keys y
[ "$(wait_exit)" = 0 ] || fail "reader exit status"

[ "$(md5sum <"$user_cfg")" = "$user_before" ] || fail "the user's settings file changed"

# A second run starts from a fresh demo directory.
touch "$demo/qvmail/leftover"
start_demo
[ ! -e "$demo/qvmail/leftover" ] || fail "old demo directory kept"
[ -f "$demo/qvmail/harbour/fastmail.zip" ] || fail "packet not made again"
keys x
wait_for "Exit Tavrin (Y/N)?"
keys y
[ "$(wait_exit)" = 0 ] || fail "second exit status"

# A directory the demo did not make is never removed.
mkdir -p "$WORK/precious" && touch "$WORK/precious/file"
if bash "$script" "$BUILD" "$WORK/precious" >/dev/null 2>&1; then fail "demo ran over a foreign directory"; fi
[ -f "$WORK/precious/file" ] || fail "foreign directory touched"
echo "demo: ok"
