#!/usr/bin/env bash
# The real program under Xvfb: a window killed with SIGKILL during a run leaves its run folder with the
# intermediate of the photo in progress; a window started while another runs leaves that one's folder alone;
# the next start removes the killed window's folder. Arguments: the program, a 12 MP HEIC photo.
set -euo pipefail
program=$1
photo=$2
here=$(dirname "$0")
. "$here/window_driver.sh"
fresh_home_until_exit 0
mkdir "$home/photos"
for i in $(seq 1 8); do cp "$photo" "$home/photos/p$i.heic"; done
export QT_QPA_PLATFORM=xcb program photos=$home/photos cache=$XDG_CACHE_HOME/.Ormilo here

timeout 100 xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  . "$here/window_driver.sh"
  fail() { echo "run folder test: $*" >&2; exit 1; }
  run_folders() { find "$cache" -mindepth 1 -maxdepth 1 -name "run-*" | sort; }

  start_window "$program"
  first_pid=$window_pid
  first=$(run_folders)
  [ "$(wc -l <<< "$first")" -eq 1 ] && [ -d "$first" ] || fail "the first window has no run folder of its own"
  add_folder "$photos"
  click_convert

  start_window "$program"
  second_pid=$window_pid
  [ -d "$first" ] || fail "a window started during a run removed the running window'"'"'s folder"
  second=$(comm -13 <(echo "$first") <(run_folders))
  [ -n "$second" ] || fail "the second window has no run folder of its own"

  # Killed the moment an intermediate is seen: it lives for a few milliseconds only, so the shell looks
  # without starting a process, for at most 30 seconds.
  intermediate() { compgen -G "$first/temp*.hevc" > /dev/null; }
  deadline=$((SECONDS + 30))
  until intermediate || [ $SECONDS -ge $deadline ]; do :; done
  intermediate || fail "no intermediate during the run"
  kill -KILL "$first_pid"
  wait "$first_pid" 2> /dev/null || true
  [ -d "$first" ] || fail "the killed window'"'"'s folder is gone before the next start"
  left=$(ls "$first")

  start_window "$program"
  [ ! -e "$first" ] || fail "the next start left the killed window'"'"'s folder"
  [ -d "$second" ] || fail "the next start removed the folder of a window that still runs"
  [ "$(run_folders | wc -l)" -eq 2 ] || fail "the third window has no run folder of its own"
  kill "$second_pid" "$window_pid"
  echo "run folder test: the killed window left ${left:-nothing} in its folder; removed at the next start"
'
