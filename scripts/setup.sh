#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the content tools and the game need.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libpugixml-dev libpcre2-dev libmbedtls-dev zlib1g-dev libvorbis-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox  # openbox: the window manager of the full-screen tests
  fonts-dejavu-core fonts-droid-fallback
  libfreetype-dev libpng-dev xfonts-base
  xfonts-wqy fonts-arphic-uming
  fontconfig  # fc-query: scripts/count_ideographs.sh counts the ideographs the faces hold
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libx11-dev
  iptables  # the home routers of the online run in network namespaces (tests/e2e/online_routers.sh)
  conntrack  # the routers' connections there: forgotten by its rejoin-forgotten set-up
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "Installed: ${missing[*]}"
