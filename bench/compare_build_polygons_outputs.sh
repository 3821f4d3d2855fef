#!/bin/sh
# Compares Build Polygons' outputs of two build_polygons_bench runs made with
# QUILLON_BENCH_KEEP_DATA set: the grid's and the counties' polygon classes, shapes bit for bit
# and in the same order, Uniq_ID and Area as written (see compare_shapefile_outputs.sh).
# Usage: compare_build_polygons_outputs.sh <before folder> <after folder>.
# Prints one line per differing or missing file; exits 1 when there is any, 0 when all match.
set -u
"$(dirname "$0")/compare_shapefile_outputs.sh" "$1" "$2" Polygons_grid Polygons_counties || exit 1
echo "all Build Polygons outputs identical"
