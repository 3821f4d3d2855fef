#!/bin/sh
# Compares the planetary engines' outputs (latitude conversion, wrap) of two planetary_bench
# runs made with QUILLON_BENCH_KEEP_DATA set (see compare_shapefile_outputs.sh for what is
# compared). Usage: compare_planetary_outputs.sh <before folder> <after folder>.
# Prints one line per differing or missing file; exits 1 when there is any, 0 when all match.
set -u
"$(dirname "$0")/compare_shapefile_outputs.sh" "$1" "$2" ours_latitude ours_wrap || exit 1
echo "all planetary outputs identical"
