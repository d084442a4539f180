#!/usr/bin/env bash
# Sets up the machine, builds Ocellan and starts it together with the sample application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/services.sh
bash scripts/build.sh
build_dir=${OCELLAN_BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no display; set DISPLAY or run under xvfb-run" >&2
fi
"$build_dir/companion/ocellan-sample" &
sample=$!
trap 'kill $sample 2>/dev/null || true' EXIT
wait $sample
