#!/usr/bin/env bash
# The real program under Xvfb: a start empties the log of an earlier one, and the log takes what the start
# prints, the settings store's MAC address lines among it, which the terminal no longer gets; a window started
# while another runs appends to the log, and what the first window prints later (a conversion's lines) reaches
# the file on disk. Arguments: the program, a HEIC photo.
set -euo pipefail
program=$1
photo=$2
here=$(dirname "$0")
. "$here/window_driver.sh"
fresh_home_until_exit 0
mkdir -p "$home/photos" "$XDG_DATA_HOME/Ormilo"
cp "$photo" "$home/photos/p1.heic"
export QT_QPA_PLATFORM=xcb program photos=$home/photos log=$XDG_DATA_HOME/Ormilo/Ormilo.log terminal=$home/terminal
export cache=$XDG_CACHE_HOME/.Ormilo here
echo "an earlier start's line" > "$log"

timeout 100 xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  . "$here/window_driver.sh"
  fail() { echo "log test: $*" >&2; exit 1; }
  mac_lines() { grep -c "^This system.s built-in MAC address is" "$1" || true; }

  start_window "$program" "$terminal-1"
  first_pid=$window_pid first_id=$window_id first_width=$window_width first_height=$window_height
  first_folder=$(find "$cache" -mindepth 1 -maxdepth 1 -name "run-*")
  ! grep -q "an earlier start" "$log" || fail "the first window kept the log of an earlier start"
  [ "$(mac_lines "$log")" -eq 1 ] || fail "the log lacks the MAC address lines of the start"
  [ "$(mac_lines "$terminal-1")" -eq 0 ] || fail "the MAC address lines went to the terminal"

  start_window "$program" "$terminal-2"
  [ "$(mac_lines "$log")" -eq 2 ] || fail "the second window emptied the log"

  window_pid=$first_pid window_id=$first_id window_width=$first_width window_height=$first_height
  xdotool windowraise "$window_id"
  add_folder "$photos"
  click_convert
  wait_until "grep -qxF \"Written to \$first_folder/temp.hevc\" \"\$log\"" 300 ||
    fail "the first window'"'"'s conversion is not in the log"
  [[ "$(readlink "/proc/$first_pid/fd/1")" != *"(deleted)" ]] || fail "the first window writes a deleted log"
  kill "$first_pid" "$window_pid"
  echo "log test: both starts and the first window'"'"'s conversion are in the log"
'
