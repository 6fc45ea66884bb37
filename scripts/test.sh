#!/usr/bin/env bash
# Installs what the tests need, builds with warnings as errors, and runs every test: the unit
# tests and the end-to-end tests of the release binary in their sandbox.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake --preset ci
cmake --build --preset ci
ctest --preset ci "$@"
