#!/usr/bin/env bash
# Installs what is missing, builds everything, fetches the public test data when it can and runs
# the whole test suite (CTest over GoogleTest), printing one line per test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
quillon_install_packages
quillon_build
quillon_fetch_public_data
cd "$QUILLON_BUILD"
exec ctest --output-on-failure -j "$(nproc)" "$@"
