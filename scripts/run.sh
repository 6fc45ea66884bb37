#!/usr/bin/env bash
# Builds the release program and starts it. Installs the Debian packages it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_packages "${BUILD_PACKAGES[@]}"
cmake --preset release -DORVEL_BUILD_TESTS=OFF
cmake --build --preset release
exec build/release/orvel-lumatra "$@"
