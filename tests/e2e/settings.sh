#!/usr/bin/env bash
# Settings per user: an installed reader that nobody may rewrite is set up
# with tavset, which makes the user's settings file from its block; the
# reader uses that file; a damaged one is named, kept and not used.
source "$(dirname "$0")/lib.sh"

bin=$WORK/prefix/bin
mkdir -p "$bin" "$WORK/mail" "$WORK/run/qvmail"
cp "$BUILD/tavrin" "$bin/tavrin"
chmod 0555 "$bin/tavrin"
installed=$(md5sum <"$bin/tavrin")
export PATH="$bin:$PATH"
# Found the XDG way this time, below the test's own directory.
unset TAVRIN_CONFIG
export XDG_CONFIG_HOME=$WORK/xdg
cfg=$XDG_CONFIG_HOME/tavrin/tavrin.cfg

"$BUILD/tavset" --set "mail-directory=$WORK/mail" editor=vi || fail "tavset --set"
[ "$(stat -c %s "$cfg")" = 573 ] || fail "settings file not made whole"
[ "$(head -c 9 "$cfg")" = "######100" ] || fail "settings file does not start with the signature"
[ "$(md5sum <"$bin/tavrin")" = "$installed" ] || fail "installed reader changed"
"$BUILD/tavset" --show >"$WORK/shown" || fail "tavset --show"
[ "$(head -1 "$WORK/shown")" = "file: $cfg" ] || fail "--show names $(head -1 "$WORK/shown")"
grep -qx "editor: vi" "$WORK/shown" || fail "--show after --set"

# The reader, started elsewhere, finds its mail directory through the file.
printf 'FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n' >"$WORK/mail/19900315.qvm"
start_tmux "$WORK/run" env "XDG_CONFIG_HOME=$XDG_CONFIG_HOME" tavrin
wait_for "Press F1 for help"
keys o
wait_for "19900315.qvm"
keys Escape
keys x
wait_for "Exit Tavrin (Y/N)?"
keys y
[ "$(wait_exit)" = 0 ] || fail "reader exit status"

# A damaged file: one line before the screen, the built-in settings, the file kept.
head -c 300 "$cfg" >"$WORK/short.cfg"
start_tmux "$WORK/run" env "TAVRIN_CONFIG=$WORK/short.cfg" tavrin
wait_for "Press F1 for help"
keys x
wait_for "Exit Tavrin (Y/N)?"
keys y
[ "$(wait_exit)" = 0 ] || fail "reader exit status with a damaged file"
tmux capture-pane -p -J -t "$SESSION" |
  grep -qxF "tavrin: $WORK/short.cfg is not a settings file; using the built-in settings" ||
  fail "no message for the damaged file"
set +e
TAVRIN_CONFIG=$WORK/short.cfg "$BUILD/tavset" --set editor=nano 2>"$WORK/err"
status=$?
set -e
[ "$status" = 2 ] || fail "tavset on a damaged file: status $status"
[ "$(stat -c %s "$WORK/short.cfg")" = 300 ] || fail "damaged file changed"
echo "settings: ok"
