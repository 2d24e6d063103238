#!/usr/bin/env bash
# Starts the real program under Xvfb, opens the About and update windows through the application menu, and
# reads the window-manager hints (_MOTIF_WM_HINTS) of the three windows with xprop: the main window offers
# minimise and close but no maximise; the About and update windows offer close only.
set -euo pipefail
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/Ormilo"
printf '[General]\nLanguage_Key=0\n' > "$home/.config/Ormilo/Ormilo.conf"

HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  "$1" > /dev/null 2>&1 & pid=$!
  trap "kill $pid 2> /dev/null; wait $pid 2> /dev/null || true" EXIT

  # The id of the program'"'"'s window with this exact title, waiting for it to appear.
  window() {
    local id
    for attempt in $(seq 1 40); do
      id=$(xdotool search --all --pid "$pid" --name "^$1\$" 2> /dev/null | head -n 1 || true)
      [ -n "$id" ] && { echo "$id"; return; }
      sleep 0.25
    done
    echo "window hints test: no window \"$1\"" >&2
    exit 1
  }
  # Opens item number $1 of the application menu, the first menu of the main window.
  menu_item() {
    xdotool windowraise "$main"
    sleep 0.3
    xdotool mousemove --window "$main" 20 10 click 1
    sleep 0.5
    for step in $(seq 1 "$1"); do xdotool key Down; done
    xdotool key Return
  }
  # Checks the functions and decorations of the window titled $1 for minimise and maximise: yes or no.
  check() {
    local title=$1 minimise=$2 id hints functions decorations
    id=$(window "$title")
    hints=$(xprop -id "$id" _MOTIF_WM_HINTS)
    IFS=", " read -r _ functions decorations _ <<< "${hints#*= }"
    echo "$title: functions $functions, decorations $decorations"
    has() { [ $(( $1 & $2 )) -ne 0 ] && echo yes || echo no; }
    # Motif bits: functions minimise 0x8, maximise 0x10, close 0x20; decorations minimise 0x20, maximise 0x40.
    [ "$(has "$functions" 0x8)" = "$minimise" ] && [ "$(has "$decorations" 0x20)" = "$minimise" ] ||
      { echo "window hints test: \"$title\" minimise should be $minimise" >&2; exit 1; }
    [ "$(has "$functions" 0x10)" = no ] && [ "$(has "$decorations" 0x40)" = no ] ||
      { echo "window hints test: \"$title\" offers maximise" >&2; exit 1; }
    [ "$(has "$functions" 0x20)" = yes ] || { echo "window hints test: \"$title\" cannot close" >&2; exit 1; }
  }

  main=$(window Ormilo)
  check Ormilo yes
  menu_item 1
  check "About Ormilo" no
  menu_item 2
  check "Check for Updates" no' hints "$program"
