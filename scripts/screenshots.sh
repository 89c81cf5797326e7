#!/usr/bin/env bash
# Takes the user guide's pictures from the real program (scripts/screenshots.py):
#
#   scripts/screenshots.sh [program] [folder]
#       program  default: build/app/ardel-sorvan (built here when missing)
#       folder   default: docs/screenshots
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
program=${1:-build/app/ardel-sorvan}
if [ ! -x "$program" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DARDEL_TESTS=OFF >/dev/null
  cmake --build build --target ardel-sorvan
  program=build/app/ardel-sorvan
fi
exec python3 scripts/screenshots.py "$program" "${2:-docs/screenshots}"
