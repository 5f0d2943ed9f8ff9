#!/usr/bin/env bash
# Builds the native build and runs every benchmark program in it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/tools/install-deps.sh"
cmake --preset native >/dev/null
cmake --build build/native -j "$(nproc)"
find build/native/bench -type f -executable -name '*bench*' | sort | while read -r b; do
  echo "=== $b"
  "$b" "$@"
done
