#!/bin/sh
# Checks the style and runs clang-tidy over the tree's sources, with the compile commands of the
# test build (scripts/test.sh, or the cmake line of the README, makes build/test).
#   scripts/lint.sh            everything
#   scripts/lint.sh --format   only the style, which needs no build
#   scripts/lint.sh FILE...    only these files
set -eu
cd "$(dirname "$0")/.."
build=build/test
formatOnly=false
if [ "${1:-}" = "--format" ]; then
  formatOnly=true
  shift
fi
if [ $# -gt 0 ]; then
  files="$*"
else
  files=$(git ls-files '*.cpp' '*.h')
fi
status=0
echo "clang-format"
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files || status=1
if $formatOnly; then exit $status; fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: $build/compile_commands.json is missing; build the tests first (scripts/test.sh)" >&2
  exit 2
fi
echo "clang-tidy"
# The fuzz targets are built by clang alone and are not in the test build's compile commands.
sources=$(printf '%s\n' $files | grep '\.cpp$' | grep -v '^fuzz/' || true)
jobs=$(nproc)
# shellcheck disable=SC2086
printf '%s\n' $sources | xargs -r -P "$jobs" -n 4 clang-tidy --quiet -p "$build" || status=1
exit $status
