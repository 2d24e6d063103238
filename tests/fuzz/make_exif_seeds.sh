#!/bin/sh
# Writes the Exif block ("Exif" 0 0 and the TIFF structure) of every HEIC file in the folders after $1 into
# the folder $1, one file each; files without EXIF are passed over.
set -u
out=$1
shift
mkdir -p "$out"
for folder in "$@"; do
  [ -d "$folder" ] || continue
  for file in "$folder"/*.heic; do
    [ -f "$file" ] || continue
    tiff=$(mktemp)
    if exiftool -b -EXIF "$file" >"$tiff" 2>/dev/null && [ -s "$tiff" ]; then
      { printf 'Exif\000\000'; cat "$tiff"; } >"$out/$(basename "$file" .heic).exif"
    fi
    rm -f "$tiff"
  done
done
