#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz and runs one for a while (default
# 600 s): scripts/fuzz.sh [seconds] [extra libFuzzer options]. OCELLAN_FUZZ_TARGET picks it:
# fuzz_unarchiver (frames and archives, the default) or fuzz_interfaceserver (the same with the
# product's own limits, then the interface server's handlers). Not part of the tests: the
# clang build of the libraries alone takes minutes. Crashes are written to build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
build_dir=${OCELLAN_FUZZ_BUILD_DIR:-build-fuzz}
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -g"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOCELLAN_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
target=${OCELLAN_FUZZ_TARGET:-fuzz_unarchiver}
cmake --build "$build_dir" --target "$target" -j"${OCELLAN_JOBS:-$(nproc)}"
mkdir -p "$build_dir/artifacts" "$build_dir/corpus"
# New inputs go to the build's corpus; fuzz/corpus/ holds the checked-in seeds.
"$build_dir/fuzz/$target" "$build_dir/corpus" fuzz/corpus \
    -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$build_dir/artifacts/" "$@"
