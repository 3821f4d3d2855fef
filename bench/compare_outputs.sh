#!/bin/sh
# Compares shapefiles written by two bench runs made with QUILLON_BENCH_KEEP_DATA set: for each
# shapefile named (its path below the kept folder, without extension), the .shp and .shx files
# byte for byte (every coordinate bit for bit) and the .dbf files from byte 4 on (bytes 1 to 3
# hold the date of writing). Usage: compare_outputs.sh <before folder> <after folder> <name>...
# Prints one line per differing or missing file; exits 1 when there is any, 0 when all match.
set -u
before=$1
after=$2
shift 2
status=0
for name in "$@"; do
  for extension in shp shx dbf; do
    skip=0
    [ "$extension" = dbf ] && skip=4
    if ! cmp -s -i "$skip" "$before/$name.$extension" "$after/$name.$extension"; then
      echo "differs or missing: $name.$extension"
      status=1
    fi
  done
done
exit "$status"
