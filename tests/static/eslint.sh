#!/bin/bash
# ESLint over the program's page scripts (src/platform/gtk/scripts/*.js), with the rules of the
# .eslintrc.json beside them (any finding fails).
#
#   tests/static/eslint.sh
#
# Debian keeps its Node modules in /usr/share/nodejs, where a Node from elsewhere on the PATH
# does not look by itself. ESLint 6 reads the files from their own folder: given a path that
# leads out of the working directory, it stops at its ignore list.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../.." && pwd)/src/platform/gtk/scripts
eslint=$(command -v eslint) || { echo "eslint is missing (Debian package eslint)" >&2; exit 2; }
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cd "$scripts"
exec "$eslint" --no-eslintrc --config .eslintrc.json --max-warnings 0 --format unix .
