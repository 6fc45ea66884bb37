#!/bin/bash
# Runs one fuzz target over its seed corpus and then on inputs of its own.
#
#   tests/fuzz/run.sh TARGET SEEDS WORKDIR [libFuzzer options...]
#
# New inputs that reach new code go to WORKDIR/corpus (made fresh), never into the seeds;
# a failing input is saved as WORKDIR/crash-<hash> (or leak-/timeout-), and its path printed.
# Example, ten minutes with 8 jobs:
#   tests/fuzz/run.sh build/asan/tests/fuzz/fuzz_navigation tests/fuzz/corpus/navigation /tmp/nav \
#       -max_total_time=600 -jobs=8 -workers=8
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 TARGET SEEDS WORKDIR [libFuzzer options...]" >&2; exit 2; }
target=$1 seeds=$2 work=$3
shift 3
rm -rf "$work/corpus"
mkdir -p "$work/corpus"
exec "$target" -artifact_prefix="$work/" -max_len=4096 -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    "$@" "$work/corpus" "$seeds"
