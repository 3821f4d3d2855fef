#!/bin/sh
# Compares the conversion engines' outputs of two conversion_bench runs made with
# QUILLON_BENCH_KEEP_DATA set: for each data set and engine, the .shp and .shx files byte for
# byte (every coordinate bit for bit) and the .dbf files from byte 4 on (bytes 1 to 3 hold the
# date of writing). Usage: compare_conversion_outputs.sh <before folder> <after folder>.
# Prints one line per differing or missing file; exits 1 when there is any, 0 when all match.
set -u
before=$1
after=$2
status=0
for set in polygons multipart; do
  for engine in vertices label centroid spherical; do
    for extension in shp shx dbf; do
      file=$set/ours_$engine.$extension
      skip=0
      [ "$extension" = dbf ] && skip=4
      if ! cmp -s -i "$skip" "$before/$file" "$after/$file"; then
        echo "differs or missing: $file"
        status=1
      fi
    done
  done
done
[ "$status" = 0 ] && echo "all conversion outputs identical"
exit "$status"
