#!/usr/bin/env bash
# A generated packet of some size through the real reader and real unzip:
# unpack it, and check that every area's counts in the Area list agree with
# the packet; then again with an index budget too small for the lists, so
# that the reader works in Low-memory mode and reads an area back to open it.
source "$(dirname "$0")/lib.sh"

mail=$WORK/qvmail
reader_with_unzip "$mail"

make_packet() {
  (cd "$WORK" && "$BUILD/tools/tavgen" -q --messages 3000 --areas 5 --seed 11 -o MAIL0001.TXT \
    --zip "$mail/fastmail.zip" --keep) || fail "tavgen"
}
# The count of each area's messages, in order of first appearance.
area_counts() {
  grep -a '^   Area: ' "$WORK/MAIL0001.TXT" | tr -d '\r' | cut -c10- | awk '
    !($0 in n) { order[++k] = $0 } { n[$0]++ } END { for (i = 1; i <= k; i++) print order[i] "|" n[order[i]] }'
}
check_area_rows() {
  while IFS='|' read -r name count; do
    screen_text | grep -E "  $name +$count +$count +0 +0 " >/dev/null || fail "area row for $name ($count)"
  done < <(area_counts)
}

run_reader() {  # budget
  rm -f "$mail"/*.qvm
  make_packet
  start_tmux "$mail" env "TAVRIN_INDEX_BUDGET=$1" "$WORK/bin/tavrin"
  wait_for "Press F1 for help"
  keys u
  wait_for "Hit any key to continue" 20
  keys Space
  wait_for "Mail from 123/456" 20
  check_area_rows
}

run_reader 67108864
keys x
wait_for "Exit Tavrin"
keys y
[ "$(wait_exit)" = 0 ] || fail "exit"

# About 150 KB: room for one area's list at a time.
run_reader 150000
first=$(area_counts | head -1 | cut -d'|' -f1)
first_from=$(grep -a -m1 '^   From: ' "$WORK/MAIL0001.TXT" | tr -d '\r' | cut -c10-)
keys Enter
wait_for "Msg# From" 20
screen_text | grep -qF "$first_from" || fail "first message of $first after the reload"
keys x
wait_for "Mail from 123/456"
keys Down Enter
wait_for "Msg# From" 20
keys x
keys x
wait_for "Exit Tavrin"
keys y
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"
echo "packets: ok"
