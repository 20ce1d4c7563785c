#!/usr/bin/env bash
# Starts the reader on a fresh demo mail directory: four boards in the host
# list, a FASTMAIL packet waiting in two, a QWK packet in the third and a Blue
# Wave packet in the fourth, and a copy of the reader set up
# with tavset for zip, unzip and an editor of this machine. Builds nothing:
# give it a build directory (scripts/start-demo.sh builds first). The demo
# lives in BUILD-DIR/demo unless another directory is named.
#
#   scripts/demo.sh BUILD-DIR [DEMO-DIR]
set -euo pipefail

build=${1:?usage: scripts/demo.sh BUILD-DIR [DEMO-DIR]}
build=$(cd "$build" && pwd)
demo=${2:-$build/demo}
for f in tavrin tavset tavrin.hlp tools/tavgen; do
  [ -e "$build/$f" ] || { echo "demo: $build/$f is missing; build first (scripts/start-demo.sh)" >&2; exit 1; }
done
for p in zip unzip; do
  command -v "$p" >/dev/null || { echo "demo: $p is not installed (scripts/setup-debian.sh installs it)" >&2; exit 1; }
done

marker=.tavrin-demo
# Only a directory this script made is removed.
if [ -e "$demo" ]; then
  [ -e "$demo/$marker" ] || { echo "demo: $demo exists and is not a demo directory; not touching it" >&2; exit 1; }
  rm -rf "$demo"
fi
mkdir -p "$demo/qvmail"
demo=$(cd "$demo" && pwd)
touch "$demo/$marker"
# A settings file of the demo's own, never made: the demo's copy of the reader
# keeps its settings inside, and the user's own settings file is never read.
export TAVRIN_CONFIG=$demo/tavrin.cfg

# The boards: net/node, subdirectory, name. Each board's packet carries its
# address, so the area list is titled with the board's name.
boards=(
  "123/456 harbour Harbour Lights BBS"
  "123/789 nightowl Night Owl BBS"
)
: >"$demo/qvmail/hostlist.txt"
seed=1
for b in "${boards[@]}"; do
  read -r address subdir name <<<"$b"
  printf '%s:%s:%s\n' "$address" "$subdir" "$name" >>"$demo/qvmail/hostlist.txt"
  mkdir -p "$demo/qvmail/$subdir"
  "$build/tools/tavgen" -q --board "$address" --user "Demo User" --messages 120 --areas 5 --to-user 10 \
    --seed "$seed" --time "1$seed:30:00" -o "$demo/qvmail/$subdir/MAIL0001.TXT" --zip "$demo/qvmail/$subdir/fastmail.zip"
  seed=$((seed + 1))
done
# Today's boards send QWK packets.
printf '%s:%s:%s\n' "123/999" "vert" "Vertrauen BBS (QWK)" >>"$demo/qvmail/hostlist.txt"
mkdir -p "$demo/qvmail/vert"
"$build/tools/tavgen" -q --qwk "$demo/qvmail/vert/VERT.QWK" --id VERT --user "Demo User" --messages 150 \
  --conferences 6 --seed 3
# FidoNet-style boards send Blue Wave packets: netmail, e-mail and echo areas.
printf '%s:%s:%s\n' "234/5" "wave" "Tavrin Blue Wave Board" >>"$demo/qvmail/hostlist.txt"
mkdir -p "$demo/qvmail/wave"
"$build/tools/tavgen" -q --bluewave "$demo/qvmail/wave/TAVBW.MO1" --user "Demo User" --messages 150 --areas 8 \
  --seed 4 --date "$(date +%m/%d/%Y)" --time 09:30:00

# An editor that exists here: the user's own first, then common ones. A
# setting such as "emacs -nw" is split into the program and its options.
editor="" editor_options=""
for candidate in "${VISUAL:-}" "${EDITOR:-}" nano vi vim emacs mcedit; do
  [ -n "$candidate" ] || continue
  read -r program options <<<"$candidate"
  if command -v "$program" >/dev/null 2>&1 && [ ${#program} -le 50 ] && [ ${#options} -le 50 ]; then
    editor=$program editor_options=$options
    break
  fi
done

cp "$build/tavrin" "$demo/tavrin"
cp "$build/tavrin.hlp" "$demo/tavrin.hlp"
# The mail directory is relative to where the reader starts: the demo directory.
"$build/tavset" --file "$demo/tavrin" --set mail-directory=qvmail preferred-bbs= \
  archive-program=zip archive-options=-m unarchive-program=unzip unarchive-options=-n \
  "editor=$editor" "editor-options=$editor_options" quote-mode=always video-mode=default

echo "Demo mail directory: $demo/qvmail"
if [ -z "$editor" ]; then
  echo "No editor found (set VISUAL or EDITOR): replies cannot be written." >&2
else
  echo "Editor for replies: $editor $editor_options"
fi
echo "Press B to choose a board, U to unpack its packet, Enter on an area and on a message; F1 for help."
echo "To start it again later: cd $demo && TAVRIN_CONFIG=$TAVRIN_CONFIG ./tavrin"
sleep 1
cd "$demo"
exec ./tavrin
