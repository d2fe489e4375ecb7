#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, run and test.
# Does nothing when every package is already present.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  qt6-base-dev libgl-dev
  libpcre2-dev libcurl4-openssl-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  openmsx openmsx-data
  mtools pasmo z80asm
  fonts-ipafont-gothic
  xvfb xauth xdotool x11-utils x11-xkb-utils libx11-dev
  imagemagick pngcheck liblnk-utils
  perl python3 nkf uchardet
  libdbd-sqlite3-perl python3-pyftpdlib
  libdbd-mysql-perl mariadb-server-core mariadb-client-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
