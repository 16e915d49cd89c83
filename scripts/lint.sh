#!/bin/sh
# Checks the style and runs clang-tidy over the tree's sources, with the compile commands of the
# test build (scripts/test.sh, or the cmake line of the README, makes build/test).
#   scripts/lint.sh            everything
#   scripts/lint.sh FILE...    only these files
set -eu
cd "$(dirname "$0")/.."
build=build/test
if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: $build/compile_commands.json is missing; build the tests first (scripts/test.sh)" >&2
  exit 2
fi
if [ $# -gt 0 ]; then
  files="$*"
else
  files=$(git ls-files '*.cpp' '*.h' | grep -v '^fuzz/')
fi
status=0
echo "clang-format"
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files || status=1
echo "clang-tidy"
sources=$(printf '%s\n' $files | grep '\.cpp$' || true)
jobs=$(nproc)
# shellcheck disable=SC2086
printf '%s\n' $sources | xargs -r -P "$jobs" -n 4 clang-tidy --quiet -p "$build" || status=1
exit $status
