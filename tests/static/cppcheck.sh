#!/bin/bash
# cppcheck over every source file under src/ that the build compiles (any finding fails).
# Suppress a finding in the code with "// cppcheck-suppress <id>" and a reason beside it.
#
#   tests/static/cppcheck.sh BUILD_DIR       # BUILD_DIR holds compile_commands.json
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
command -v cppcheck >/dev/null || { echo "cppcheck is missing (Debian package cppcheck)" >&2; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json" >&2; exit 2; }
mkdir -p "$build/cppcheck"
# cppcheck 2.10 matches the file filter against the database's paths made relative to the
# working folder, and only when the database itself is named by a relative path.
cd "$root"
exec cppcheck --project="$(realpath --relative-to=. "$build/compile_commands.json")" --file-filter='src/*' \
    --enable=warning,performance,portability --inline-suppr --error-exitcode=1 --quiet \
    --suppress=missingIncludeSystem --cppcheck-build-dir="$build/cppcheck" -j "$(nproc)" \
    --template='{file}:{line}: {severity}: {message} [{id}]'
