#!/usr/bin/env bash
# Sets up the machine, builds Ocellan and starts the sample application with its companion.
# Until the Ocellan window exists, tools/ocellanedit (ocellan-edit) plays Ocellan's
# side: it waits for the sample, finds a component and edits it live.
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
"$build_dir/companion/ocellan-sample" &
sample=$!
trap 'kill $sample 2>/dev/null || true' EXIT
# Show the live connection: rename the sample's push button through the wire.
"$build_dir/tools/ocellanedit/ocellan-edit" --match "Push Me" --value "Edited by Ocellan" \
    --timeout 60 || echo "run: the sample did not connect; it keeps running without Ocellan" >&2
wait $sample
