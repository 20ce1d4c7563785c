# What bw_vs_multimail.sh and qwk_vs_multimail.sh share: the tmux server of
# their own, the screen polling and the two timing loops. Sourced, with KIND
# set to a word for the work directory's name; $1 to $3 are the script's.
set -euo pipefail
BUILD=$(cd "${1:?build directory}" && pwd)
MESSAGES=${2:-400000}
RUNS=${3:-3}
WORK=$(mktemp -d "/tmp/tavrin-$KIND-vs-mm-XXXXXX")
export HOME=$WORK/home
unset TAVRIN_CONFIG XDG_CONFIG_HOME
mkdir -p "$HOME" "$WORK/bin" "$WORK/mail" "$WORK/down"
unset TMUX
tmux() { command tmux -S "$WORK/tmux.sock" "$@"; }
cleanup() {
  tmux kill-server >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc; }
screen() { tmux capture-pane -p -t bench; }
# wait_for TEXT...: polls the screen until it shows one of the texts.
wait_for() {
  local i t
  for ((i = 0; i < 60000; i++)); do
    local s
    s=$(screen)
    for t in "$@"; do
      if grep -qF -- "$t" <<<"$s"; then return 0; fi
    done
    sleep 0.005
  done
  echo "the screen never showed: $*" >&2
  screen >&2
  exit 1
}
start() {  # DIR COMMAND...
  local dir=$1 cmd
  shift
  printf -v cmd '%q ' "$@"
  tmux kill-session -t bench >/dev/null 2>&1 || true
  tmux -f /dev/null new-session -d -s bench -x 80 -y 25 "cd $(printf %q "$dir") && TERM=xterm-256color $cmd; sleep 600"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# time_tavrin PACKET: fills tavrin_times.
time_tavrin() {
  local packet=$1 r t0 t1 t2 t3
  cp "$BUILD/tavrin" "$WORK/bin/tavrin"
  "$BUILD/tavset" --file "$WORK/bin/tavrin" --set "mail-directory=$WORK/mail" unarchive-program=unzip \
    unarchive-options=-n >/dev/null
  tavrin_times=()
  for ((r = 0; r < RUNS; r++)); do
    rm -rf "$WORK/mail"/*
    cp "$packet" "$WORK/mail/"
    start "$WORK/mail" "$WORK/bin/tavrin"
    wait_for "Press F1 for help"
    t0=$(now)
    tmux send-keys -t bench u
    wait_for "Hit any key to continue"
    t1=$(now)
    # The reader waits for a key after the unarchiver: that wait is not counted.
    tmux send-keys -t bench Space
    t2=$(now)
    wait_for "Mail from"
    t3=$(now)
    tavrin_times+=("$(echo "$t1 - $t0 + $t3 - $t2" | bc)")
  done
}

# time_multimail PACKET SUFFIX LIST_TITLE...: fills mm_times and mm_bulletin;
# SUFFIX shows in its packet list, one of the titles on its area list.
time_multimail() {
  local packet=$1 suffix=$2 r t t0 t1 t2 t3
  shift 2
  local -a titles=("$@") either=()
  for t in "${titles[@]}"; do either+=(-e "$t"); done
  mm -h </dev/null >/dev/null 2>&1 || true
  sed -i "s|^PacketDir:.*|PacketDir: $WORK/down|" "$HOME/.mmailrc"
  mm_times=()
  mm_bulletin=()
  for ((r = 0; r < RUNS; r++)); do
    cp "$packet" "$WORK/down/"
    start "$WORK/down" mm
    wait_for "$suffix"
    # The list starts on the parent directory.
    tmux send-keys -t bench Down
    sleep 0.5
    t0=$(now)
    tmux send-keys -t bench Enter
    # The board's welcome bulletin comes first; leaving it shows the area list.
    wait_for "ANSI View" "${titles[@]}"
    t1=$(now)
    if ! screen | grep -qF "${either[@]}"; then
      tmux send-keys -t bench q
      t2=$(now)
      wait_for "${titles[@]}"
      t3=$(now)
    else
      t2=$t1 t3=$t1
    fi
    mm_times+=("$(echo "$t1 - $t0 + $t3 - $t2" | bc)")
    mm_bulletin+=("$(elapsed "$t0" "$t1")")
  done
}

report() {
  printf 'Tavrin (unzip, conversion, index):   %s s (median of %d: %s)\n' \
    "$(printf '%s\n' "${tavrin_times[@]}" | median)" "$RUNS" "${tavrin_times[*]}"
  printf 'MultiMail (unzip, reading):          %s s (median of %d: %s)\n' \
    "$(printf '%s\n' "${mm_times[@]}" | median)" "$RUNS" "${mm_times[*]}"
  printf '  of which to its welcome bulletin:   %s s\n' "$(printf '%s\n' "${mm_bulletin[@]}" | median)"
}
