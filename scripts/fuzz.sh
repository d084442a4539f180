#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz and runs one for a while (default
# 600 s): scripts/fuzz.sh [seconds] [extra libFuzzer options]. OCELLAN_FUZZ_TARGET picks it:
# fuzz_unarchiver (frames and archives with each end's bounds, the default),
# fuzz_interfaceserver (the same with Ocellan's limits, then the interface server's handlers) or
# fuzz_companion (messages through the companion session's handlers against a widget tree).
# The ordinary build compiles the same targets with a stand-in driver and runs their seeds once
# (scripts/test.sh); fuzzing itself is not part of the tests, since the instrumented build of the
# libraries takes minutes. Crashes are written to build-fuzz/artifacts/, the workers' logs of
# -jobs=N to build-fuzz/logs/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
build_dir=${OCELLAN_FUZZ_BUILD_DIR:-build-fuzz}
# Undefined behaviour stops the run like a crash; the checks that Qt's own casts trip are off.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function,vptr"
flags="$flags -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOCELLAN_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
target=${OCELLAN_FUZZ_TARGET:-fuzz_unarchiver}
cmake --build "$build_dir" --target "$target" -j"${OCELLAN_JOBS:-$(nproc)}"
build=$(cd "$build_dir" && pwd)
mkdir -p "$build/artifacts" "$build/corpus/$target" "$build/logs/$target"
# The fuzzer runs in the target's log folder: with -jobs=N its workers write fuzz-<n>.log into
# the current folder, and two targets may run at once. New inputs go to the build's corpus of
# the target; fuzz/corpus/ holds the checked-in seeds.
seeds=$(pwd)/fuzz/corpus
cd "$build/logs/$target"
"$build/fuzz/$target" "$build/corpus/$target" "$seeds" \
    -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 -timeout=30 \
    -artifact_prefix="$build/artifacts/$target-" "$@"
