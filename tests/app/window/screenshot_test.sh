#!/usr/bin/env bash
# Starts the real program under Xvfb, once in English and once in Chinese, each with a fresh home, and takes
# a screenshot of the screen once the window is drawn, then one of the open dialog of the add button. The
# window counts as drawn when the screenshot is neither blank nor black nor a bare menu bar (about 95 colours):
# the whole window, with its text, controls and anti-aliased edges, holds over a thousand. The screenshots
# stay in the output folder for a person to look at. The program's log file must hold the language line of
# the launch.
set -euo pipefail
program=$1
out=$2
here=$(dirname "$0")
. "$here/window_driver.sh"
mkdir -p "$out"
trap 'rm -rf "${home:-}"' EXIT

# One run: language number, its locale code, screenshot name. The screenshots are taken into the fresh home
# and moved into the output folder once checked.
shoot() {
  local language=$1 code=$2 name=$3 log
  fresh_home "$language"
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
      . "$3/window_driver.sh"
      start_window "$1" || exit 0
      for attempt in $(seq 1 40); do
        sleep 0.5
        import -window root "$2.tmp.png" 2> /dev/null || continue
        colours=$(convert "$2.tmp.png" -format "%k" info:)
        if [ "$colours" -ge 400 ]; then mv "$2.tmp.png" "$2"; break; fi
      done
      open_add_dialog && import -window root "${2%.png}-dialog.png"
      stop_window' shoot "$program" "$home/window.png" "$here"
  log=$(cat "$home/.local/share/Ormilo/Ormilo.log" 2> /dev/null || true)
  [ -f "$home/window.png" ] || { echo "screenshot test: no drawn window in language $language" >&2; exit 1; }
  [ -f "$home/window-dialog.png" ] || { echo "screenshot test: no open dialog in language $language" >&2; exit 1; }
  grep -q "【日志】\[语言\]$code" <<< "$log" || { echo "screenshot test: no language line in the log" >&2; exit 1; }
  echo "$out/$name.png: $(convert "$home/window.png" -format '%wx%h, %k colours' info:)"
  mv -f "$home/window.png" "$out/$name.png"
  mv -f "$home/window-dialog.png" "$out/$name-dialog.png"
  rm -rf "$home"
}

shoot 0 en_GB english
shoot 1 zh_CN chinese
