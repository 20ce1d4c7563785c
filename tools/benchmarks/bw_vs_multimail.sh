#!/usr/bin/env bash
# Tavrin against MultiMail on the same generated Blue Wave packet: from the key
# press that opens the packet to its area list on the screen, the unzip
# included for both. Neither's wait for a key on the way is counted: Tavrin's
# after the unarchiver, MultiMail's on the board's welcome bulletin (it reads
# the messages after it). Both run in tmux on a socket of this script's own,
# with a HOME of its own. Usage: bw_vs_multimail.sh BUILD_DIR [MESSAGES] [RUNS]
KIND=bw
source "$(dirname "$0")/vs_multimail_lib.sh"

echo "generating a packet of $MESSAGES messages ..."
"$BUILD/tools/tavgen" -q --bluewave "$WORK/BENCH.MO1" --id BENCH --messages "$MESSAGES" --areas 40
ls -l "$WORK/BENCH.MO1" | awk '{ print "packet: " $5 " bytes" }'

time_tavrin "$WORK/BENCH.MO1"
time_multimail "$WORK/BENCH.MO1" .MO1 "Active Areas" "Subscribed Areas"
report
