#!/bin/bash
# clang-tidy over every source file under src/ that the build compiles, with the checks of
# .clang-tidy (any finding fails).
#
#   tests/static/clang-tidy.sh BUILD_DIR     # BUILD_DIR holds compile_commands.json
#
# The build compiles with GCC; clang-tidy reads the same commands. Two adjustments make clang
# 16 read them: GCC's -std=c++23 is spelt -std=c++2b there, and __cpp_concepts is raised to
# 202002L. libstdc++ 12 offers <expected> only at that value; clang 16 implements what it
# needs (conditionally trivial special members) but still reports 201907L.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)/src
build=${1:?usage: $0 BUILD_DIR}
tidy=$(command -v run-clang-tidy-16) || { echo "run-clang-tidy-16 is missing (Debian package clang-tidy-16)" >&2; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json" >&2; exit 2; }
exec "$tidy" -p "$build" -quiet -j "$(nproc)" \
    -extra-arg=-std=c++2b -extra-arg=-U__cpp_concepts -extra-arg=-D__cpp_concepts=202002L \
    "^$src/"
