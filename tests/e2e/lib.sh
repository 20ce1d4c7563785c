# Helpers for the end-to-end tests: the real binaries in a detached tmux
# session of 80x25 (E2E_ROWS set before sourcing gives another row count).
# Source it; $BUILD is the build directory.
set -euo pipefail
BUILD=${1:?build directory}
BUILD=$(cd "$BUILD" && pwd)
SESSION=tavrin-e2e-$$-$RANDOM
WORK=$(mktemp -d /tmp/tavrin-e2e-XXXXXX)
export HOME=$WORK/home
mkdir -p "$HOME"
# A settings file of the test's own: a user's is never read or changed.
export TAVRIN_CONFIG=$WORK/settings/tavrin.cfg
unset XDG_CONFIG_HOME
# Our own server on our own socket: run from inside a user's tmux, $TMUX
# would otherwise win and every call would reach the user's server.
unset TMUX
TMUX_SOCKET=$WORK/tmux.sock
tmux() { command tmux -S "$TMUX_SOCKET" "$@"; }

cleanup() {
  tmux kill-server >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "---- screen ----" >&2
  tmux capture-pane -p -t "$SESSION" >&2 2>/dev/null || true
  exit 1
}

# reader_with_unzip MAIL: a copy of the reader in $WORK/bin whose settings
# name MAIL as the mail directory and unzip, never overwriting, to unpack.
reader_with_unzip() {
  mkdir -p "$1" "$WORK/bin"
  cp "$BUILD/tavrin" "$WORK/bin/tavrin"
  "$BUILD/tavset" --file "$WORK/bin/tavrin" --set "mail-directory=$1" unarchive-program=unzip \
    unarchive-options=-n || fail "tavset --set"
}

# start_tmux DIR COMMAND...: runs COMMAND in DIR; when it ends the pane
# shows "[exit N]" under whatever it wrote to standard output.
start_tmux() {
  local dir=$1; shift
  local cmd line
  printf -v cmd '%q ' "$@"
  line="cd $(printf %q "$dir") && TERM=xterm-256color $cmd; echo \"[exit \$?]\"; sleep 60"
  if tmux has-session -t "$SESSION" 2>/dev/null; then
    # Again in the same pane: a new session on a server still shutting down fails at random.
    tmux respawn-pane -k -t "$SESSION" "printf '\\033[H\\033[2J'; $line"
  else
    tmux -f /dev/null new-session -d -s "$SESSION" -x 80 -y "${E2E_ROWS:-25}" "$line"
    tmux set-option -t "$SESSION" status off >/dev/null
  fi
}

keys() { tmux send-keys -t "$SESSION" "$@"; sleep 0.15; }

screen_text() { tmux capture-pane -p -t "$SESSION"; }
screen_colours() { tmux capture-pane -p -e -t "$SESSION"; }

# wait_for TEXT [SECONDS]: waits until the screen shows TEXT.
wait_for() {
  local text=$1 secs=${2:-10} i
  for ((i = 0; i < secs * 10; i++)); do
    if screen_text | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  fail "screen never showed: $text"
}

# wait_exit [SECONDS]: waits for the program to end; prints its exit status.
wait_exit() {
  local secs=${1:-10} i line
  for ((i = 0; i < secs * 10; i++)); do
    line=$(screen_text | grep -o '\[exit [0-9]*\]' | tail -1 || true)
    if [ -n "$line" ]; then echo "$line" | tr -dc 0-9; return 0; fi
    sleep 0.1
  done
  fail "program did not end"
}

# QWK packets by hand. pad TEXT N: TEXT cut or blank-padded to N bytes.
pad() { local s=$1 n=$2; s=${s:0:n}; printf '%s%*s' "$s" $((n - ${#s})) ''; }
# qwk_message NUMBER DATE TIME TO FROM SUBJECT CONFERENCE TEXT: one message
# of MESSAGES.DAT, its text's line feeds made the board's line ends.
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

# After a pack: the box that names the reply packet to upload, dismissed.
packed_box() {
  wait_for "Replies packed into" 10 || fail "no box naming the reply packet"
  keys Enter
}

# multimail_with_replies DIR PACKET: MultiMail, at home in DIR/mm, opens
# PACKET with the replies in DIR/mm/up and is told to keep them.
multimail_with_replies() {
  local dir=$1 packet=$2
  cat >"$HOME/.mmailrc" <<EOF2
Version: 0.52
UserName: First User
mmHomeDir: $dir/mm
TempDir: $dir/mm
PacketDir: $dir/mm/down
ReplyDir: $dir/mm/up
SaveDir: $dir/mm/save
editor: true
zipUncompressCommand: unzip -joLq
zipCompressCommand: zip -jkq
AutoSaveReplies: No
UseTaglines: No
AreaMode: Active
LetterMode: All
EOF2
  start_tmux "$dir" mm "$packet"
  wait_for "Existing replies" 15
  keys Enter  # Save
}
