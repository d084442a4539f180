#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/services.sh
bash scripts/build.sh
build_dir=${OCELLAN_BUILD_DIR:-build}
cd "$build_dir"
status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@" || status=$?
# Test functions that skipped themselves, with their reasons, so that none passes unseen.
if grep -q '^SKIP   :' Testing/Temporary/LastTest.log 2>/dev/null; then
    echo "Skipped test functions:"
    grep -h -A1 '^SKIP   :' Testing/Temporary/LastTest.log | grep -v '^--$' | sed 's/^/  /'
fi
exit $status
