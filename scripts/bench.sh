#!/usr/bin/env bash
# Builds and runs every benchmark (bench/bench_*); not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/services.sh
bash scripts/build.sh
build_dir=${OCELLAN_BUILD_DIR:-build}
for bench in "$build_dir"/bench/bench_*; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    QT_QPA_PLATFORM=offscreen "$bench" "$@"
done
