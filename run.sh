#!/usr/bin/env bash
# Installs what is missing, builds everything (the demo data included) and opens the demo map
# document in the desktop host; a document named as the first argument is opened instead.
# Without a display the window runs under a virtual X server (xvfb-run), where it is not seen.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
quillon_install_packages
quillon_build
app="$QUILLON_BUILD/app/quillon-desktop"
document="${1:-$QUILLON_BUILD/examples/demo/Demo.qmap}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running quillon-desktop under xvfb-run -a, invisibly."
  exec xvfb-run -a "$app" "$document"
fi
exec "$app" "$document"
