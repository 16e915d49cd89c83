#!/bin/sh
# Checks the style and runs clang-tidy over the tree's sources, with the compile commands of the
# test build (scripts/test.sh, or the cmake line of the README, makes build/test).
#   scripts/lint.sh              everything
#   scripts/lint.sh --format     only the style and the window's includes, which need no build
#   scripts/lint.sh --results    only that no result that must be used is dropped (the test command)
#   scripts/lint.sh FILE...      only these files
set -eu
cd "$(dirname "$0")/.."
build=build/test
mode=all
case "${1:-}" in
  --format) mode=format; shift ;;
  --results) mode=results; shift ;;
esac
if [ $# -gt 0 ]; then
  files="$*"
else
  files=$(git ls-files '*.cpp' '*.h')
fi
status=0
if [ "$mode" != results ]; then
  echo "clang-format"
  # shellcheck disable=SC2086
  clang-format --dry-run --Werror $files || status=1
  echo "window layer"
  # The widgets reach the logger and the trip database through the view models (and ProgramContext):
  # no file of the window includes the core's device or database headers itself.
  if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]core/(device|database)/' src/gui; then
    echo "lint: the window includes the core's device or database headers (above); use a view model" >&2
    status=1
  fi
  if [ "$mode" = format ]; then exit $status; fi
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: $build/compile_commands.json is missing; build the tests first (scripts/test.sh)" >&2
  exit 2
fi
# The tree's settings, with the program's own [[nodiscard]] functions among those whose result
# clang-tidy checks.
config=$(mktemp)
trap 'rm -f "$config"' EXIT
scripts/checked-results.py "$config"
checks=
if [ "$mode" = results ]; then checks="--checks=-*,bugprone-unused-return-value"; fi
echo "clang-tidy${checks:+ ($checks)}"
# The fuzz targets are built by clang alone and are not in the test build's compile commands.
sources=$(printf '%s\n' $files | grep '\.cpp$' | grep -v '^fuzz/' || true)
jobs=$(nproc)
# shellcheck disable=SC2086
printf '%s\n' $sources | xargs -r -P "$jobs" -n 4 clang-tidy --quiet --config-file="$config" $checks -p "$build" ||
  status=1
exit $status
