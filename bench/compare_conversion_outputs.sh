#!/bin/sh
# Compares the conversion engines' outputs of two conversion_bench runs made with
# QUILLON_BENCH_KEEP_DATA set (see compare_shapefile_outputs.sh for what is compared).
# Usage: compare_conversion_outputs.sh <before folder> <after folder>.
# Prints one line per differing or missing file; exits 1 when there is any, 0 when all match.
set -u
names=
for set in polygons multipart; do
  for engine in vertices label centroid spherical; do
    names="$names $set/ours_$engine"
  done
done
# shellcheck disable=SC2086
"$(dirname "$0")/compare_shapefile_outputs.sh" "$1" "$2" $names || exit 1
echo "all conversion outputs identical"
