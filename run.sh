#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the main program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
quillon_install_packages
quillon_build
exec "$QUILLON_BUILD/app/quillon-geodesy-examples" "$@"
