#!/bin/sh
# Compares shapefiles of two bench runs made with QUILLON_BENCH_KEEP_DATA set: for each name
# given (a path under both folders, without extension), the .shp and .shx files byte for byte
# (every coordinate bit for bit) and the .dbf files from byte 4 on (bytes 1 to 3 hold the date
# of writing). Usage: compare_shapefile_outputs.sh <before folder> <after folder> <name>...
# Prints one line per differing or missing file; exits 1 when there is any, 0 when all match.
set -u
before=$1
after=$2
shift 2
status=0
for name in "$@"; do
  for extension in shp shx dbf; do
    file=$name.$extension
    skip=0
    [ "$extension" = dbf ] && skip=4
    if ! cmp -s -i "$skip" "$before/$file" "$after/$file"; then
      echo "differs or missing: $file"
      status=1
    fi
  done
done
exit "$status"
