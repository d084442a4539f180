#!/usr/bin/env bash
# Installs every Debian package Ocellan needs to build, run and test. Idempotent and
# non-interactive; run as root (or with sudo available) on Debian 12.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang ccache lld
    libclang-rt-dev # the sanitizer and fuzzer runtimes of scripts/fuzz.sh; clang only recommends them
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev qt6-image-formats-plugins
    libgl1-mesa-dev libxkbcommon-dev
    libicu-dev clang-format-14
    dbus dbus-x11 avahi-daemon avahi-utils libnss-mdns iproute2
    lldb
    pkexec # installs the companion where the user cannot write, with an administrator's password
    xvfb xauth x11-utils imagemagick fonts-dejavu-core
    python3 locales
)

# Comma-decimal locales, for the tests that read numbers whatever the user's locale.
locales_wanted=(de_DE.UTF-8 fr_FR.UTF-8)

ensure_locales() {
    local absent=()
    for l in "${locales_wanted[@]}"; do
        locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}" || absent+=("$l")
    done
    [ ${#absent[@]} -eq 0 ] && return 0
    for l in "${absent[@]}"; do
        grep -qx "$l UTF-8" /etc/locale.gen 2>/dev/null || echo "$l UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    done
    $SUDO locale-gen >/dev/null
}

# pkexec asks for the password through the desktop session's authentication agent. GNOME, KDE,
# MATE, LXDE and LXQt bring their own; elsewhere lxpolkit, which starts with every other desktop
# session, stands in.
polkit_agent_present() {
    compgen -G '/etc/xdg/autostart/*polkit*' >/dev/null \
        || compgen -G '/etc/xdg/autostart/*policykit*' >/dev/null \
        || command -v gnome-shell >/dev/null || command -v lxsession >/dev/null
}
polkit_agent_present || packages+=(lxpolkit)

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    ensure_locales
    exit 0
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
ensure_locales
