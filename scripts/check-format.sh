#!/usr/bin/env bash
# Checks C++ files against the repository's .clang-format with Debian's clang-format 14 and
# prints each file that differs, with the first lines of the difference. Checks every tracked
# *.cpp/*.h, or, given a base revision, only those changed since it:
#
#     scripts/check-format.sh [BASE]
#
# Exits 1 when a file differs. Fix one with `clang-format -i FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$formatter" ]; then
    echo "check-format: clang-format 14 is not installed (scripts/setup.sh installs it)" >&2
    exit 2
fi

if [ $# -gt 0 ]; then
    mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$1" -- '*.cpp' '*.h')
else
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi

existing=()
for file in "${files[@]}"; do
    [ -f "$file" ] && existing+=("$file")
done
# One formatter run over all files finds those that differ (a process per file costs minutes on
# a busy machine); each of those is then shown with its difference.
mapfile -t suspects < <(printf '%s\0' "${existing[@]}" |
    xargs -0 -r "$formatter" --style=file --dry-run 2>&1 |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: \(error\|warning\): code should be clang-formatted.*/\1/p' |
    sort -u)

differing=0
for file in "${suspects[@]}"; do
    if ! difference=$("$formatter" --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" -); then
        echo "check-format: $file differs from .clang-format"
        printf '%s\n' "$difference" | head -n 20 | sed 's/^/    /'
        differing=$((differing + 1))
    fi
done

if [ "$differing" -gt 0 ]; then
    echo "check-format: $differing of ${#files[@]} files differ; run clang-format -i on them" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files match .clang-format"
