#!/usr/bin/env bash
# Sets up the machine, checks the house habits (formatting, module layering, an architecture
# document that names only what exists, test sources whose file-scope names are their own, one form for entries from Qt), builds everything as scripts/run.sh does
# (scripts/build.sh: warnings are errors) and runs every test:
#
#     scripts/test.sh [--sanitize] [ctest options]
#
# --sanitize builds into build-sanitize/ (or $OCELLAN_BUILD_DIR) with the address and
# undefined-behaviour sanitizers and runs the tests there. OCELLAN_WERROR=OFF lets warnings pass;
# OCELLAN_FORMAT_BASE=REV checks the format of the files changed since REV only.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=OFF
if [ "${1:-}" = "--sanitize" ]; then
    sanitize=ON
    shift
fi
bash scripts/setup.sh
bash scripts/check-format.sh ${OCELLAN_FORMAT_BASE:+"$OCELLAN_FORMAT_BASE"}
python3 scripts/check-layering.py
python3 scripts/check-architecture.py
python3 scripts/check-test-scope.py
python3 scripts/check-entries.py
bash scripts/services.sh
if [ "$sanitize" = ON ]; then
    export OCELLAN_BUILD_DIR=${OCELLAN_BUILD_DIR:-build-sanitize}
    # Leaks are not checked: Qt and the system libraries keep allocations until exit on purpose.
    # A small quarantine keeps freed memory from counting against the hostile tests' bounds on
    # resident memory (the default holds up to 256 MiB of freed blocks).
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:quarantine_size_mb=16}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
OCELLAN_SANITIZE=$sanitize bash scripts/build.sh
build_dir=${OCELLAN_BUILD_DIR:-build}
cd "$build_dir"
status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "${OCELLAN_JOBS:-$(nproc)}" "$@" || status=$?
# Test functions that skipped themselves, with their reasons, so that none passes unseen. The
# functions that only a test's own child process runs skip in the test itself, and those of a
# shard run in another shard; they are left out.
skipped=$(awk '/^SKIP   :/ && !/runs only as the child of|runs in another shard|No row of this table in this shard/ {
    print "  " $0; if ((getline line) > 0) print "  " line }' Testing/Temporary/LastTest.log 2>/dev/null || true)
if [ -n "$skipped" ]; then
    echo "Skipped test functions:"
    printf '%s\n' "$skipped"
fi
exit $status
