# Drives the real program on an X server (under xvfb-run) as a user would, with xdotool: sourced by the
# tests that start it. Every wait is bounded.

# Starts the program ($1) and waits until its main window shows; sets window_pid and window_id.
start_window() {
  "$1" > /dev/null 2>&1 &
  window_pid=$!
  window_id=$(timeout 20 xdotool search --sync --onlyvisible --pid "$window_pid" | head -1)
  [ -n "$window_id" ] || { echo "the window of $1 did not show" >&2; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$window_id")"
  window_width=$WIDTH window_height=$HEIGHT
}

# Clicks at x, y of the main window.
click_window() { xdotool mousemove --window "$window_id" "$1" "$2" click 1; }

# The program's visible windows other than its main window.
other_windows() { xdotool search --onlyvisible --pid "$window_pid" | grep -vx "$window_id" || true; }

# Clicks the add button at the bottom left and waits until the open dialog shows and has the keyboard;
# sets dialog_id.
open_add_dialog() {
  click_window 40 $((window_height - 12))
  wait_until '[ -n "$(other_windows)" ]' 100 || { echo "the open dialog did not show" >&2; return 1; }
  dialog_id=$(other_windows | head -1)
  timeout 5 xdotool windowfocus --sync "$dialog_id" 2> /dev/null || true
  sleep 0.5
}

# Adds the entries of folder $1 through the open dialog: its path typed as the file name, then Return; waits
# until the dialog has closed.
add_folder() {
  open_add_dialog
  xdotool type --delay 10 "$1"
  xdotool key Return
  wait_until '[ -z "$(other_windows)" ]' 100 || { echo "the open dialog did not close" >&2; return 1; }
  sleep 0.5
}

# Clicks the convert button at the bottom right.
click_convert() { click_window $((window_width - 140)) $((window_height - 30)); }

# Waits until $1 is true (a command), for at most $2 tenths of a second.
wait_until() {
  for _ in $(seq 1 "$2"); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}
