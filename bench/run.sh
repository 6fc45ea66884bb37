#!/usr/bin/env bash
# Start-up, memory and idle benchmark: orvel-lumatra against the bare WebKitGTK program.
#
#   bench/run.sh [--runs N] [--idle SECONDS] [--settle SECONDS] [--one-mode] [--profile] [--variant NAME=COMMAND]...
#
# Builds the release program and orvel-bare, then measures, interleaved, inside the end-to-end
# sandbox (fake HTTPS service, Xvfb, openbox, private session bus, fresh HOME per run): the
# program in both rendering modes, the bare program and Chromium's app mode on the same start
# page. Prints the medians and the ratios to the bare program and to Chromium, and writes
# build/bench/results.txt and results.json.
# --profile also measures orvel-bare-steps with each piece of the program's start-up work
# switched on alone (and the idle window off unless --idle is given). See bench/README.md.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

profile=0
args=()
for a in "$@"; do
    if [ "$a" = --profile ]; then profile=1; else args+=("$a"); fi
done

source scripts/packages.sh
# The peer (Chromium's app mode) and NSS's certutil, to trust the sandbox's test CA in its fresh
# profiles, are the benchmark's own: neither the program nor its tests need them.
BENCH_PACKAGES=(binutils chromium libnss3-tools)
install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

targets=(orvel-lumatra orvel-bare)
[ $profile = 1 ] && targets+=(orvel-bare-steps)
cmake --preset release >/dev/null
cmake --build --preset release --target "${targets[@]}"

OUT=${BENCH_OUT:-$ROOT/build/bench}
extra=()
if [ $profile = 1 ]; then
    OUT=${BENCH_OUT:-$ROOT/build/bench/profile}
    extra=(--steps "$ROOT/build/release/bench/orvel-bare-steps" --idle 0 --settle 3 --one-mode
           --check orvel-lumatra --check orvel-bare
           --variant "steps=@steps @ui"
           --variant "steps +application=@steps --application @id @ui"
           --variant "steps +data=@steps --data @id @ui"
           --variant "steps +script=@steps --script @ui"
           --variant "steps +settings=@steps --settings @ui"
           --variant "steps, all four=@steps --application @id --data @id --script --settings @ui"
           --variant "steps +no compositing=@steps --no-compositing @ui"
           --variant "steps +no compositing, engine switch=WEBKIT_DISABLE_COMPOSITING_MODE=1 @steps --no-compositing @ui"
           --variant "steps +no compositing, engine switch, load first=WEBKIT_DISABLE_COMPOSITING_MODE=1 @steps --no-compositing --load-first @ui"
           --variant "orvel-bare, no a11y bridge=NO_AT_BRIDGE=1 @bare @ui")
fi
mkdir -p "$OUT"
# The sandbox of the end-to-end tests, running the benchmark driver instead of pytest.
E2E_EXEC=1 E2E_TIMEOUT=${BENCH_TIMEOUT:-3600} "$ROOT/tests/e2e/run.sh" \
    /usr/bin/python3 "$ROOT/bench/bench.py" \
    --lumatra "$ROOT/build/release/orvel-lumatra" \
    --bare "$ROOT/build/release/bench/orvel-bare" \
    --ui "$ROOT/build/release/generated/ui" \
    --chromium /usr/bin/chromium \
    --out "$OUT" "${extra[@]}" "${args[@]}"
