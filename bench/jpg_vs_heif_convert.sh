#!/usr/bin/env bash
# Converts a HEIC file (default: the 4032x3024 grid fixture) to JPEG at quality 90 with OrmiloJpg and with
# heif-convert in the same run, and prints both medians, their ratio and each peak memory.
#   bench/jpg_vs_heif_convert.sh [BUILD_DIR] [INPUT.heic] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
input=${2:-$build/fixtures/grid_4032x3024.heic}
runs=${3:-15}
ormilo=$build/bin/ormilo_jpg_bench
[ -x "$ormilo" ] || { echo "build $ormilo first (scripts/build $build)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

hyperfine --warmup 2 --runs "$runs" --export-json "$work/times.json" \
  -n OrmiloJpg "$ormilo '$input' '$work/ormilo.jpg' 90 >/dev/null" \
  -n heif-convert "heif-convert -q 90 '$input' '$work/heif-convert.jpg' >/dev/null" >/dev/null

peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
ormilo_peak=$(peak_kib "$ormilo" "$input" "$work/ormilo.jpg" 90)
heif_peak=$(peak_kib heif-convert -q 90 "$input" "$work/heif-convert.jpg")

python3 - "$work/times.json" "$ormilo_peak" "$heif_peak" "$input" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
ormilo, heif = results["OrmiloJpg"]["median"], results["heif-convert"]["median"]
print(f"input: {sys.argv[4]}")
print(f"OrmiloJpg     median {ormilo * 1000:8.1f} ms   peak memory {int(sys.argv[2]) / 1024:7.1f} MiB")
print(f"heif-convert  median {heif * 1000:8.1f} ms   peak memory {int(sys.argv[3]) / 1024:7.1f} MiB")
print(f"ratio OrmiloJpg / heif-convert: {ormilo / heif:.3f} (goal: at most 1.0)")
PY
