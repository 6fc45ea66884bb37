#!/usr/bin/env bash
# Installs what the tests need, builds twice and runs every test of both builds:
#  - ci (release, warnings as errors): the unit tests, the end-to-end tests of the release
#    binary in their sandbox, the package, and the static checks over src/;
#  - asan (AddressSanitizer + UndefinedBehaviorSanitizer): the unit tests, end-to-end groups
#    against the sanitized binary, and a short run of every fuzz target.
# The two test runs go side by side; the sanitized one's output follows the other's. Arguments
# go to both ctest runs (for example -j 4, or -L to pick labels).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CHECK_PACKAGES[@]}"
cmake --preset ci
cmake --build --preset ci
cmake --preset asan
cmake --build --preset asan
status=0
ctest --preset asan "$@" >build/asan/ctest.log 2>&1 &
asan=$!
ctest --preset ci "$@" || status=$?
wait $asan || status=$?
echo "---- sanitized build (build/asan/ctest.log)"
cat build/asan/ctest.log
exit $status
