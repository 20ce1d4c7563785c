#!/usr/bin/env bash
# The real Tavset in a terminal: the Settings menu, the Directories form with
# its create-directory question, Esc to save and leave; --show sees the change
# in the settings file, made from the reader's block, and the reader is unchanged.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/run"
cp "$BUILD/tavrin" "$WORK/run/tavrin"
chmod 0755 "$WORK/run/tavrin"

start_tmux "$WORK/run" "$BUILD/tavset"
wait_for "Tavset Version 1.0 (1990 May 29)"
wait_for "Save and exit"
keys d
wait_for "Mail directory"
keys "mail\\new" Enter
wait_for 'Create directory "mail\new" ?'
keys y
wait_for "Hit a key to continue"
screen_text | grep -q 'Creating "mail\\new"' || fail "no Creating line"
keys Space
keys FIRST Enter
wait_for "Save and exit"
keys Escape
[ "$(wait_exit)" = 0 ] || fail "tavset exit status"

[ -d "$WORK/run/mail/new" ] || fail "directory not created"
cmp -s "$BUILD/tavrin" "$WORK/run/tavrin" || fail "the reader's own file was changed"
"$BUILD/tavset" --show >"$WORK/shown" || fail "--show"
grep -qx "file: $TAVRIN_CONFIG" "$WORK/shown" || fail "not the settings file: $(head -1 "$WORK/shown")"
grep -qx 'mail-directory: mail\\new' "$WORK/shown" || fail "mail directory not saved: $(head -1 "$WORK/shown")"
grep -qx 'preferred-bbs: FIRST' "$WORK/shown" || fail "preferred BBS not saved"
[ "$(stat -c %a "$WORK/run/tavrin")" = 755 ] || fail "mode changed"
echo "tavset_menus: ok"
