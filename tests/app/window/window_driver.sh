# Drives the real program on an X server (under xvfb-run) as a user would, with xdotool: sourced by the
# tests that start it, before xvfb-run for the fresh home and inside it for the rest. Every wait is bounded.

# Makes a fresh home with interface language $1 (0 English, 1 Chinese) and points HOME and the XDG folders
# into it; sets home, which the caller removes.
fresh_home() {
  home=$(mktemp -d)
  mkdir -p "$home/.config/Ormilo"
  printf '[General]\nLanguage_Key=%s\n' "$1" > "$home/.config/Ormilo/Ormilo.conf"
  export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache
}

# fresh_home, with the home removed at exit, after the programs still running are ended.
fresh_home_until_exit() {
  fresh_home "$1"
  trap 'kill $(jobs -p) 2> /dev/null || true; rm -rf "$home"' EXIT
}

# Starts the program ($1), its output into file $2 (none without), and waits until its main window shows;
# sets window_pid and window_id.
start_window() {
  "$1" > "${2:-/dev/null}" 2>&1 &
  window_pid=$!
  window_id=$(timeout 20 xdotool search --sync --onlyvisible --pid "$window_pid" | head -1)
  [ -n "$window_id" ] || { echo "the window of $1 did not show" >&2; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$window_id")"
  window_width=$WIDTH window_height=$HEIGHT
}

# Ends the program started last and waits until it has gone.
stop_window() {
  kill "$window_pid" 2> /dev/null || true
  wait "$window_pid" 2> /dev/null || true
}

# Clicks at x, y of the main window.
click_window() { xdotool mousemove --window "$window_id" "$1" "$2" click 1; }

# The program's visible windows.
visible_windows() { xdotool search --onlyvisible --pid "$window_pid" || true; }

# The program's visible windows other than its main window.
other_windows() { visible_windows | grep -vx "$window_id" || true; }

# Waits until the program shows a window titled exactly $1, for at most 10 seconds; prints its id.
find_window() {
  local title=$1 id
  wait_until 'id=$(xdotool search --all --onlyvisible --pid "$window_pid" --name "^$title\$" | head -1)
    [ -n "$id" ]' 100 || { echo "no window titled \"$title\" showed" >&2; return 1; }
  echo "$id"
}

# Opens item $1 (1 the first) of the application menu, the first menu of the main window: raises the main
# window, clicks the menu's title, waits until the menu shows, picks the item with the keyboard and waits
# until the menu has closed.
open_app_menu_item() {
  local before menu
  before=$(visible_windows)
  xdotool windowraise "$window_id" mousemove --window "$window_id" 20 10 click 1
  wait_until 'menu=$(visible_windows | grep -vxF "$before" | head -1) && [ -n "$menu" ]' 50 ||
    { echo "the application menu did not open" >&2; return 1; }
  for _ in $(seq 1 "$1"); do xdotool key Down; done
  xdotool key Return
  wait_until '! visible_windows | grep -qx "$menu"' 50 ||
    { echo "the application menu did not close" >&2; return 1; }
}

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
