#!/usr/bin/env bash
# The conversion road against the tool a user would pick instead for each output type: ormilo-convert versus
# heif-convert (JPG), `vips copy` (PNG, TIFF, JPEG 2000) and ImageMagick's convert (BMP).
#
# Against the peers, per photo (the 4032x3024 grid fixture and the phone photos of the samples) and type: the median wall
# time of both over RUNS interleaved runs (ours, then the peer, so that a busy machine slows both alike), the
# ratio of the medians, the median of the paired ratios, and the peak memory of one run of each.
# Cost per pixel: grid photos of 12, 50 and 200 megapixels with Orientation 6 (made in a temporary
# folder from the fixture's tiles, never kept), every type converted LARGE_RUNS times: median time,
# nanoseconds per pixel and peak memory.
#
# Usage: bench/road.sh [BUILD_DIR] [RUNS] [LARGE_RUNS]   (default: build, 7, 1; needs heif-convert, vips,
#        ImageMagick, exiftool)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-7}
large_runs=${3:-1}
driver=$build/bin/ormilo-convert
mux=$build/bin/heif_mux
grid=$build/fixtures/grid_4032x3024.heic
samples=../shared/samples
for file in "$driver" "$mux" "$grid"; do
  [ -e "$file" ] || { echo "road.sh: $file not built (scripts/build $build)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$work/out

inputs=("$grid")
for name in ph_pug.heic vips_Example1.heic vips_heic-orientation-6.heic; do
  [ -f "$samples/$name" ] && inputs+=("$samples/$name")
done

ours_cmd() { echo "$driver --type $2 --quality 100 --output $out $1"; }
peer_name() {
  case $1 in
    JPG) echo "heif-convert -q 100" ;;
    BMP) echo "convert" ;;
    *) echo "vips copy" ;;
  esac
}
peer_cmd() {
  case $2 in
    JPG) echo "heif-convert -q 100 $1 $out/p.jpg" ;;
    PNG) echo "vips copy $1 $out/p.png" ;;
    BMP) echo "convert $1 $out/p.bmp" ;;
    JPEG) echo "vips copy $1 $out/p.jp2" ;;
    TIFF) echo "vips copy $1 $out/p.tif" ;;
  esac
}

# Wall time in seconds of one run into an emptied output folder.
wall() {
  rm -rf "$out" && mkdir -p "$out"
  local start end
  start=$(date +%s.%N)
  $1 >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

# Peak resident memory in MB of one run.
peak() {
  rm -rf "$out" && mkdir -p "$out"
  /usr/bin/time -f %M -o "$work/mem" $1 >/dev/null 2>&1
  echo $(($(tail -n1 "$work/mem") / 1024))
}

median() { python3 -c 'import statistics,sys; print("%.3f" % statistics.median(map(float, sys.argv[1:])))' "$@"; }

# Prints "ours peer ratio paired-ratio" for two commands timed alternately, after one warm-up of each.
paired() {
  wall "$1" >/dev/null
  wall "$2" >/dev/null
  local a=() b=()
  for ((i = 0; i < runs; ++i)); do
    a+=("$(wall "$1")")
    b+=("$(wall "$2")")
  done
  python3 - "${a[*]}" "${b[*]}" <<'EOF'
import statistics, sys
a = [float(x) for x in sys.argv[1].split()]
b = [float(x) for x in sys.argv[2].split()]
ma, mb = statistics.median(a), statistics.median(b)
print("%.3f %.3f %.2f %.2f" % (ma, mb, ma / mb, statistics.median(x / y for x, y in zip(a, b))))
EOF
}

echo "Against the peers: ormilo-convert and each type's peer, $runs interleaved runs (times in s, memory in MB)"
printf '%-30s %-5s %-20s %7s %7s %6s %7s %7s %7s\n' photo type peer ours peer ratio paired mem-ours mem-peer
for input in "${inputs[@]}"; do
  for type in JPG PNG BMP JPEG TIFF; do
    read -r t_ours t_peer ratio pair < <(paired "$(ours_cmd "$input" $type)" "$(peer_cmd "$input" $type)")
    printf '%-30s %-5s %-20s %7s %7s %6s %7s %7s %7s\n' "$(basename "$input")" $type "$(peer_name $type)" \
      "$t_ours" "$t_peer" "$ratio" "$pair" "$(peak "$(ours_cmd "$input" $type)")" \
      "$(peak "$(peer_cmd "$input" $type)")"
  done
done
echo "ratio: ours over the peer's median; paired: median of the ratios of runs side by side"

# A grid photo of COLUMNS x ROWS of the fixture's 512x512 tiles cropped to WIDTH x HEIGHT, Orientation 6.
make_photo() {
  local path=$1 width=$2 height=$3 columns=$4 rows=$5 copies
  copies=$(((columns * rows + 47) / 48))
  # shellcheck disable=SC2046
  "$mux" grid "$path" "$width" "$height" "$columns" "$rows" $(for ((i = 0; i < copies; ++i)); do echo "$grid"; done)
  exiftool -q -overwrite_original -Orientation#=6 "$path"
}

echo
echo "Cost per pixel: grid photos with Orientation 6, median of $large_runs runs"
printf '%-16s %-5s %8s %8s %8s\n' photo type seconds ns/pixel mem-MB
for size in "12 4032 3024 8 6" "50 8160 6120 16 12" "200 12240 16320 24 32"; do
  read -r megapixels width height columns rows <<<"$size"
  photo=$work/photo_${megapixels}mp.heic
  make_photo "$photo" "$width" "$height" "$columns" "$rows"
  for type in JPG PNG BMP JPEG TIFF; do
    times=()
    for ((i = 0; i < large_runs; ++i)); do times+=("$(wall "$(ours_cmd "$photo" $type)")"); done
    seconds=$(median "${times[@]}")
    printf '%-16s %-5s %8s %8s %8s\n' "${width}x${height}" $type "$seconds" \
      "$(python3 -c "print('%.1f' % ($seconds * 1e9 / ($width * $height)))")" \
      "$(peak "$(ours_cmd "$photo" $type)")"
  done
  rm -f "$photo"
done
