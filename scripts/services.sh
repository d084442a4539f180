#!/usr/bin/env bash
# Starts what Ocellan and its tests talk to when it is not already running: the D-Bus system
# bus and avahi-daemon (Bonjour). Prints one line for each service it could not start.
set -u

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

# The socket file can outlive its daemon (a machine whose processes were ended), so ask the
# bus itself whether it answers.
system_bus_answers() {
    dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetId >/dev/null 2>&1
}

if ! system_bus_answers; then
    $SUDO mkdir -p /run/dbus
    $SUDO rm -f /run/dbus/pid /run/dbus/system_bus_socket
    $SUDO dbus-daemon --system --fork >/dev/null 2>&1 || echo "services: could not start the D-Bus system bus"
    for _ in $(seq 1 50); do
        system_bus_answers && break
        sleep 0.1
    done
fi

if ! avahi-daemon --check 2>/dev/null; then
    # Multicast on loopback lets services on this machine find each other without a network.
    $SUDO ip link set lo up 2>/dev/null || true
    $SUDO ip link set lo multicast on 2>/dev/null || true
    # The daemon started here announces and browses on the loopback interface only, so that
    # what the tests publish never leaves this machine.
    config=$(mktemp /tmp/ocellan-avahi.XXXXXX.conf)
    cat >"$config" <<'CONF'
[server]
use-ipv4=yes
use-ipv6=yes
allow-interfaces=lo
ratelimit-interval-usec=1000000
ratelimit-burst=1000
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
CONF
    chmod 644 "$config"
    $SUDO rm -f /run/avahi-daemon/pid
    $SUDO avahi-daemon --daemonize --no-drop-root --file="$config" >/dev/null 2>&1 ||
        echo "services: could not start avahi-daemon"
    for _ in $(seq 1 50); do
        avahi-daemon --check 2>/dev/null && break
        sleep 0.1
    done
fi
exit 0
