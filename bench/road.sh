#!/usr/bin/env bash
# The conversion road against the tools a user would pick instead: ormilo-convert versus heif-convert (JPG, PNG)
# and `vips copy` (JPG, PNG, TIFF, JP2) on the 4032x3024 grid fixture and the phone photos of the samples.
# Prints the median wall time of each tool per input and type, the driver's ratio to each, and peak memory.
#
# Usage: bench/road.sh [BUILD_DIR] [RUNS]     (default: build, 5 runs; needs hyperfine, vips, heif-convert)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
driver=$build/bin/ormilo-convert
samples=../shared/samples
[ -x "$driver" ] || { echo "road.sh: $driver not built (scripts/build $build)" >&2; exit 1; }

inputs=("$build/fixtures/grid_4032x3024.heic")
for name in ph_pug.heic vips_heic-orientation-6.heic vips_Example1.heic; do
  [ -f "$samples/$name" ] && inputs+=("$samples/$name")
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

# Median wall time in seconds of a command, over $runs runs after one warm-up; the output folder is emptied
# before each run so that every run writes its files anew.
median() {
  hyperfine -N -w 1 -r "$runs" --prepare "find $work/out -mindepth 1 -delete" \
    --export-json "$work/run.json" "$1" >/dev/null 2>&1
  python3 -c 'import json,sys; print("%.3f" % json.load(open(sys.argv[1]))["results"][0]["median"])' "$work/run.json"
}

# Peak resident memory in MB of one run.
peak() {
  find "$work/out" -mindepth 1 -delete
  /usr/bin/time -f %M -o "$work/mem" bash -c "$1" >/dev/null 2>&1
  echo $(( $(tail -n1 "$work/mem") / 1024 ))
}

ratio() { python3 -c 'import sys; a,b=map(float,sys.argv[1:]); print("%.2f" % (a/b) if b else "-")' "$1" "$2"; }

# The other tools' command for an input and type, or nothing when the tool does not write that type.
heif_convert_cmd() {
  case $2 in
    JPG) echo "heif-convert -q 100 $1 $work/out/h.jpg" ;;
    PNG) echo "heif-convert $1 $work/out/h.png" ;;
  esac
}
vips_cmd() {
  case $2 in
    JPG) echo "vips copy $1 $work/out/v.jpg[Q=100]" ;;
    PNG) echo "vips copy $1 $work/out/v.png" ;;
    TIFF) echo "vips copy $1 $work/out/v.tif" ;;
    JPEG) echo "vips copy $1 $work/out/v.jp2" ;;
  esac
}

printf '%-30s %-5s %9s %9s %9s %7s %7s %8s %8s %8s\n' input type ormilo heif-cnv vips x-heif x-vips \
  mem-orm mem-heif mem-vips
for input in "${inputs[@]}"; do
  for type in JPG PNG BMP JPEG TIFF; do
    ours="$driver --type $type --quality 100 --output $work/out $input"
    t_ours=$(median "$ours"); m_ours=$(peak "$ours")
    t_heif=-; m_heif=-; t_vips=-; m_vips=-
    if cmd=$(heif_convert_cmd "$input" $type) && [ -n "$cmd" ]; then t_heif=$(median "$cmd"); m_heif=$(peak "$cmd"); fi
    if cmd=$(vips_cmd "$input" $type) && [ -n "$cmd" ]; then t_vips=$(median "$cmd"); m_vips=$(peak "$cmd"); fi
    x_heif=-; x_vips=-
    [ "$t_heif" != - ] && x_heif=$(ratio "$t_ours" "$t_heif")
    [ "$t_vips" != - ] && x_vips=$(ratio "$t_ours" "$t_vips")
    printf '%-30s %-5s %9s %9s %9s %7s %7s %8s %8s %8s\n' "$(basename "$input")" $type "$t_ours" "$t_heif" \
      "$t_vips" "$x_heif" "$x_vips" "$m_ours" "$m_heif" "$m_vips"
  done
done
echo "times: median seconds of $runs runs; x-heif, x-vips: ormilo-convert's time over the other's; mem: peak MB"
