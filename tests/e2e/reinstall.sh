#!/usr/bin/env bash
# An install under the user's own prefix, as the README shows: the settings
# Tavset stores live in the user's settings file, so that installing the
# reader again keeps them; the installed reader is never changed.
source "$(dirname "$0")/lib.sh"

# The user's own settings file, found as a user's would be.
unset TAVRIN_CONFIG
settings=$HOME/.config/tavrin/tavrin.cfg
prefix=$HOME/.local
install_reader() { cmake --install "$BUILD" --prefix "$prefix" >"$WORK/install.log" 2>&1 || fail "cmake --install: $(cat "$WORK/install.log")"; }

install_reader
export PATH=$prefix/bin:$PATH
[ -w "$prefix/bin/tavrin" ] || fail "the installed reader is not the user's to write"
mkdir -p "$HOME/mail"
cp "$prefix/bin/tavrin" "$WORK/installed"

tavset --set "mail-directory=$HOME/mail" quote-string='| ' 2>"$WORK/err" || fail "tavset --set: $(cat "$WORK/err")"
cmp -s "$prefix/bin/tavrin" "$WORK/installed" || fail "tavset changed the installed reader"
[ -s "$settings" ] || fail "no settings file in ~/.config"
tavset --show >"$WORK/shown" || fail "--show"
grep -qx "file: $settings" "$WORK/shown" || fail "--show read $(head -1 "$WORK/shown")"

# Installed again (an older date makes cmake copy it for certain): the
# settings are still there, and the reader uses them.
touch -d 2000-01-01 "$prefix/bin/tavrin"
install_reader
grep -q "Installing: $prefix/bin/tavrin" "$WORK/install.log" || fail "the reader was not installed again"
tavset --show >"$WORK/shown" || fail "--show after the reinstall"
grep -qx "mail-directory: $HOME/mail" "$WORK/shown" || fail "mail directory lost: $(cat "$WORK/shown")"
grep -qx "quote-string: | " "$WORK/shown" || fail "quote string lost"

printf 'FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n' >"$HOME/mail/19900315.qvm"
start_tmux "$WORK" env PATH="$PATH" tavrin
wait_for "Press F1 for help"
keys o
wait_for "19900315.qvm"
keys Escape
sleep 0.2
keys x
wait_for "Exit Tavrin (Y/N)?"
keys y
[ "$(wait_exit)" = 0 ] || fail "reader exit"
echo "reinstall: ok"
