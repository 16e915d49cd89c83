#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
# The style first: it takes a second and needs no build.
scripts/lint.sh --format
# A compiler cache, where the machine has one, makes a second run cheap; a fresh machine builds without.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DODRIK_BUILD_TESTS=ON -DODRIK_BUILD_BENCH=ON \
  -DODRIK_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build build/test --parallel "$(nproc)"
# No result that must be used is dropped: the compiler says so for every [[nodiscard]] function, and
# clang-tidy for the standard library's as well, with this build's compile commands.
scripts/lint.sh --results
# Fuzzing, when clang is there: a separate clang build of the fuzz targets only, each target run for
# a bounded time on its seed corpus (new inputs go to build/fuzz/corpus, not into the sources). A
# crash, a sanitizer report or a trap ends the run with a failure. ODRIK_FUZZ_SECONDS sets the time.
if command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DODRIK_BUILD_FUZZ=ON \
    -DODRIK_SANITIZE=ON -DODRIK_BUILD_GUI=OFF "${launcher[@]}" >/dev/null
  cmake --build build/fuzz --parallel "$(nproc)" --target odrik_fuzz
  mkdir -p build/fuzz/artifacts
  for target in build/fuzz/bin/fuzz_*; do
    name=$(basename "$target")
    name=${name#fuzz_}
    corpora=("build/fuzz/corpus/$name")
    [ -d "fuzz/corpus/$name" ] && corpora+=("fuzz/corpus/$name")
    mkdir -p "${corpora[0]}"
    echo "fuzzing $name for ${ODRIK_FUZZ_SECONDS:-45} s"
    "$target" -max_total_time="${ODRIK_FUZZ_SECONDS:-45}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build/fuzz/artifacts/$name-" "${corpora[@]}"
  done
else
  echo "clang++ not found: fuzzing skipped"
fi

# The test run itself comes last, so that its summary closes the output.
cd build/test
ctest --output-on-failure --parallel "$(nproc)" "$@"
