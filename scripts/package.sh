#!/usr/bin/env bash
# Builds the release programs and the Debian package: build/odrik_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build/release --parallel "$(nproc)"
(cd build/release && cpack -G DEB -B "$PWD/../package" >/dev/null)
cp build/package/*.deb build/
ls build/*.deb
