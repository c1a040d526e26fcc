#!/usr/bin/env bash
# Installs the Debian packages that building and testing need. Quiet when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev sqlite3
  postgresql libpq-dev
  libgtest-dev libgmock-dev libbenchmark-dev binutils
  qt6-base-dev qt6-qpa-plugins fonts-dejavu-core fonts-liberation
  xvfb xauth xdotool poppler-utils
  clang libclang-rt-14-dev python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
