#!/usr/bin/env bash
# Builds and runs every benchmark (bench/bench_*); not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/services.sh
bash scripts/build.sh
build_dir=${OCELLAN_BUILD_DIR:-build}
# The ordinary build leaves the benchmarks out.
cmake --build "$build_dir" --target benchmarks --parallel "${OCELLAN_JOBS:-$(nproc)}"
for bench in "$build_dir"/bench/bench_*; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    QT_QPA_PLATFORM=offscreen "$bench" "$@"
done
