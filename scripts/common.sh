#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages the build needs when any is
# missing, then configures and builds everything in ./build.
set -euo pipefail

QUILLON_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUILLON_BUILD="${QUILLON_BUILD:-$QUILLON_ROOT/build}"

QUILLON_PACKAGES=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libgdal-dev gdal-bin libgeos-dev libproj-dev proj-data proj-bin libgeographiclib-dev
  qt6-base-dev nlohmann-json3-dev
  xvfb xauth
  # Liberation Sans: the dialogs' stand-in for their design fonts (Arial's metrics).
  fonts-liberation2
)

quillon_install_packages() {
  local missing=()
  for p in "${QUILLON_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing Debian packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

quillon_build() {
  cmake -S "$QUILLON_ROOT" -B "$QUILLON_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$QUILLON_BUILD" -j "$(nproc)"
}

# Public data for the end-to-end tests: the countries (world.shp, from the Debian package
# r-cran-spdata), the North Carolina counties (nc.shp, from r-cran-sf) and the storm tracks with
# Z and M (storms_xyzm.shp, from r-cran-sf, for the planetary wrap), copied into "$QUILLON_BUILD/public-data" when absent. Best effort: when apt-get download or
# dpkg -x does not work here, it says so and returns 0, and the test skips, naming the package.
quillon_fetch_public_data() {
  local target="$QUILLON_BUILD/public-data"
  if [ -f "$target/world.shp" ] && [ -f "$target/nc.shp" ] &&
    [ -f "$target/storms_xyzm.shp" ]; then return 0; fi
  local work
  work="$(mktemp -d)" || { echo "Public data: no temporary folder; skipped."; return 0; }
  (
    set +e
    cd "$work" || exit 0
    chmod 755 "$work"  # apt-get download may fetch as the unprivileged _apt user
    for entry in r-cran-spdata:world r-cran-sf:nc r-cran-sf:storms_xyzm; do
      package="${entry%%:*}"
      name="${entry##*:}"
      [ -f "$target/$name.shp" ] && continue
      if ! ls "$package"_*.deb >/dev/null 2>&1 &&
        ! apt-get download -q "$package" >/dev/null 2>&1; then
        echo "Public data: apt-get download $package failed; the test that needs $name.shp skips."
        continue
      fi
      [ -d "unpacked-$package" ] || mkdir -p "unpacked-$package" &&
        dpkg -x "$(ls "$package"_*.deb | head -n 1)" "unpacked-$package" 2>/dev/null
      shp="$(find "unpacked-$package" -name "$name.shp" -print -quit)"
      if [ -z "$shp" ]; then
        echo "Public data: $package holds no $name.shp; the test that needs it skips."
        continue
      fi
      mkdir -p "$target"
      for extension in shp shx dbf prj; do
        [ -f "${shp%.shp}.$extension" ] && cp "${shp%.shp}.$extension" "$target/"
      done
      echo "Public data: $name.shp from $package is in $target."
    done
    exit 0
  )
  rm -rf "$work"
  return 0
}
