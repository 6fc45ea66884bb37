#!/usr/bin/env bash
# Start-up, memory and idle benchmark: orvel-lumatra against the bare WebKitGTK program.
#
#   bench/run.sh [--runs N] [--idle SECONDS] [--variant NAME=COMMAND]...
#
# Builds the release program and orvel-bare, then measures both, interleaved, inside the
# end-to-end sandbox (fake HTTPS service, Xvfb, openbox, private session bus, fresh HOME per
# run). Prints the medians and ratios and writes build/bench/results.txt and results.json.
# See bench/README.md.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

source scripts/packages.sh
install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" binutils

cmake --preset release >/dev/null
cmake --build --preset release --target orvel-lumatra orvel-bare

OUT=${BENCH_OUT:-$ROOT/build/bench}
mkdir -p "$OUT"
E2E_EXEC=1 E2E_TIMEOUT=${BENCH_TIMEOUT:-3600} "$ROOT/tests/e2e/run.sh" \
    /usr/bin/python3 "$ROOT/bench/bench.py" \
    --lumatra "$ROOT/build/release/orvel-lumatra" \
    --bare "$ROOT/build/release/bench/orvel-bare" \
    --ui "$ROOT/build/release/generated/ui" \
    --out "$OUT" "$@"
