#!/bin/sh
# Compares the fields Calculate Geometry stored in two calc_geometry_bench runs made with
# QUILLON_BENCH_KEEP_DATA (and QUILLON_BENCH_PUBLIC_DATA) set: the benchmark's polygons
# (ours/parcels) and the public shapefiles (public/world, public/nc); see
# compare_shapefile_outputs.sh for what is compared. Usage: compare_calc_geometry_fields.sh <before folder> <after folder>.
"$(dirname "$0")/compare_shapefile_outputs.sh" "$1" "$2" ours/parcels public/world public/nc &&
  echo "all stored fields identical"
