#!/usr/bin/env bash
# Starts the real program under Xvfb, opens the About and update windows through the application menu, and
# reads the window-manager hints (_MOTIF_WM_HINTS) of the three windows with xprop: the main window offers
# minimise and close but no maximise; the About and update windows offer close only.
set -euo pipefail
program=$1
here=$(dirname "$0")
. "$here/window_driver.sh"
fresh_home 0
trap 'rm -rf "$home"' EXIT

QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  . "$2/window_driver.sh"
  trap stop_window EXIT
  start_window "$1"

  # Checks the functions and decorations of the window titled $1 for minimise and maximise: yes or no.
  check() {
    local title=$1 minimise=$2 id hints functions decorations
    id=$(find_window "$title")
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

  check Ormilo yes
  open_app_menu_item 1
  check "About Ormilo" no
  open_app_menu_item 2
  check "Check for Updates" no' hints "$program" "$here"
