#!/usr/bin/env bash
# Builds the libFuzzer programs of tests/fuzz with Clang in ./build-fuzz and fuzzes each harness
# for a fixed time: scripts/fuzz.sh [seconds per harness, default 60; 0 only builds] [harness ...]
# (harnesses: qmap spheroids text rtf). New inputs go to build-fuzz/corpus/<name>; a crash is
# written to build-fuzz/crash-* and the run stops there. Clang 16 is installed when missing
# (Clang 14, Debian 12's default, lacks std::source_location, which the code uses).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD="${QUILLON_FUZZ_BUILD:-$QUILLON_ROOT/build-fuzz}"
seconds="${1:-60}"
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(qmap spheroids text rtf)

QUILLON_PACKAGES+=(clang-16 libclang-rt-16-dev)
quillon_install_packages
CXX=clang++-16 cmake -S "$QUILLON_ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLON_FUZZ=ON -DQUILLON_BUILD_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)" --target "${harnesses[@]/%/_fuzzer}"
[ "$seconds" -gt 0 ] || exit 0
cd "$BUILD"
# Leaks that fontconfig keeps for the process are not ours; stacks get function names.
export LSAN_OPTIONS="suppressions=$QUILLON_ROOT/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
symbolizer="$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)"
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"
for name in "${harnesses[@]}"; do
  mkdir -p "corpus/$name"
  echo "== $name: fuzzing for $seconds s"
  QT_QPA_PLATFORM=offscreen "tests/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=1 "corpus/$name" "$QUILLON_ROOT/tests/fuzz/corpus/$name"
done
