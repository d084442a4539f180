#!/usr/bin/env bash
# Configures and builds Ocellan into build/ (or $OCELLAN_BUILD_DIR), the one configuration that
# scripts/run.sh and scripts/test.sh share, so that either finds the other's build up to date.
# Warnings are errors (OCELLAN_WERROR=OFF lets them pass); OCELLAN_SANITIZE=ON builds with the
# address and undefined-behaviour sanitizers (use a build folder of its own for that).
# OCELLAN_JOBS bounds the parallel jobs (the machine's processor count by default).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${OCELLAN_BUILD_DIR:-build}
launcher=()
# A compiler cache, when the machine has one (scripts/setup.sh installs it), shares work between
# checkouts: paths under the folder holding this checkout are hashed relative to it, so a clone
# elsewhere hits the same entries. Compilations that use a precompiled header are cached only
# when ccache may ignore the header's fresh time stamp and its predefined macros.
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd .. && pwd)} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
    export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} \
    -DOCELLAN_WERROR="${OCELLAN_WERROR:-ON}" -DOCELLAN_SANITIZE="${OCELLAN_SANITIZE:-OFF}" \
    "${launcher[@]}" >/dev/null
cmake --build "$build_dir" --parallel "${OCELLAN_JOBS:-$(nproc)}"
