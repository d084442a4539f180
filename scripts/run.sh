#!/usr/bin/env bash
# Sets up the machine, builds Ocellan and starts it with the sample application: the sample
# carries the companion, which finds Ocellan over Bonjour and connects, so the Ocellan window
# shows the sample as its target. Quitting Ocellan ends the sample.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/services.sh
bash scripts/build.sh
build_dir=${OCELLAN_BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no display; run this from a desktop session, or under xvfb-run" >&2
    exit 1
fi
"$build_dir/ocellan" &
ocellan=$!
"$build_dir/companion/ocellan-sample" &
sample=$!
trap 'kill $sample 2>/dev/null || true' EXIT
wait $ocellan
