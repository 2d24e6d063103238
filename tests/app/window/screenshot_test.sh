#!/usr/bin/env bash
# Starts the real program under Xvfb, once in English and once in Chinese, each with a fresh home, and takes
# a screenshot of the screen once the window is drawn, then one of the open dialog of the add button. The window counts as drawn when the screenshot is
# neither blank nor black nor a bare menu bar (about 95 colours): the whole window, with its text, controls and
# anti-aliased edges, holds over a thousand. The screenshots stay in the output
# folder for a person to look at. The program's log file must hold the language line of the launch.
set -euo pipefail
program=$1
out=$2
here=$(dirname "$0")
mkdir -p "$out"

# One run: language number, its locale code, screenshot name.
shoot() {
  local language=$1 code=$2 shot=$out/$3.png home log
  home=$(mktemp -d)
  mkdir -p "$home/.config/Ormilo"
  printf '[General]\nLanguage_Key=%s\n' "$language" > "$home/.config/Ormilo/Ormilo.conf"
  rm -f "$shot" "${shot%.png}-dialog.png"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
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
      kill "$window_pid" 2> /dev/null; wait "$window_pid" 2> /dev/null || true
      rm -f "$2.tmp.png"' shoot "$program" "$shot" "$here"
  log=$(cat "$home/.local/share/Ormilo/Ormilo.log" 2> /dev/null || true)
  rm -rf "$home"
  [ -f "$shot" ] || { echo "screenshot test: no drawn window in language $language" >&2; exit 1; }
  [ -f "${shot%.png}-dialog.png" ] || { echo "screenshot test: no open dialog in language $language" >&2; exit 1; }
  grep -q "【日志】\[语言\]$code" <<< "$log" || { echo "screenshot test: no language line in the log" >&2; exit 1; }
  echo "$shot: $(convert "$shot" -format '%wx%h, %k colours' info:)"
}

shoot 0 en_GB english
shoot 1 zh_CN chinese
