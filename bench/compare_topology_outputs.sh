#!/bin/sh
# Compares the engines' outputs of two topology_bench runs made with QUILLON_BENCH_KEEP_DATA set:
# split multipart, polygons to polylines and polylines to polygons (see
# compare_shapefile_outputs.sh for what is compared).
# Usage: compare_topology_outputs.sh <before folder> <after folder>.
# Prints one line per differing or missing file; exits 1 when there is any, 0 when all match.
"$(dirname "$0")/compare_shapefile_outputs.sh" "$1" "$2" multipart/ours_split \
  polygons/ours_polylines rings/ours_polygons && echo "all topology outputs identical"
