#!/usr/bin/env bash
# Installs every Debian package Ocellan needs to build, run and test. Idempotent and
# non-interactive; run as root (or with sudo available) on Debian 12.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang ccache
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev qt6-image-formats-plugins
    libgl1-mesa-dev libxkbcommon-dev
    libicu-dev clang-format-14
    dbus dbus-x11 avahi-daemon avahi-utils libnss-mdns iproute2
    lldb
    xvfb xauth x11-utils imagemagick fonts-dejavu-core
    python3
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
