#!/usr/bin/env bash
# Installs the Debian packages the simulator needs to build and run, and
# with --tests those its tests need too; only those that are missing.
set -euo pipefail

paquetes=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins libgl-dev
  libsdl2-dev libacl1-dev libgtest-dev libgmock-dev libxcb1-dev
  libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev
  fonts-dejavu-core fonts-liberation2
  xvfb xdotool x11-xkb-utils
)
# The settings file's tests on FAT and ext4 images mounted through FUSE.
if [ "${1:-}" = "--tests" ]; then
  paquetes+=(fuse3 fusefat fuse2fs dosfstools e2fsprogs)
fi

faltan=()
for p in "${paquetes[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    faltan+=("$p")
  fi
done
[ ${#faltan[@]} -eq 0 ] && exit 0

echo "Installing: ${faltan[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${faltan[@]}"
