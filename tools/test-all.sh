#!/usr/bin/env bash
# Builds every build (native, asan, win, fuzz) and runs all of their tests.
# Installs what is missing first. Usage: tools/test-all.sh [preset...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

"$root/tools/install-deps.sh"

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(native asan win fuzz)
# QEF_JOBS caps the parallel build and test jobs (default: every core).
jobs="${QEF_JOBS:-$(nproc)}"
status=0

for preset in "${presets[@]}"; do
  echo "=== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" -j "$jobs"
  echo "=== $preset: tests"
  if [ "$preset" = win ]; then
    (
      source "$root/tools/wine-env.sh"
      qef_wine_setup "$root/build/win/wineprefix"
      qef_wine_keepalive
      trap qef_wine_stop EXIT
      # The window tests run side by side, each on a desktop of its own
      # (see tools/wine-env.sh); CTest starts no more of them at once than
      # there are desktops.
      QEF_DESKTOPS=$(sed -n 's/^QEF_DESKTOPS:STRING=//p' "build/$preset/CMakeCache.txt")
      export QEF_DESKTOPS
      qef_wine_desktops "$root/build/win/wineprefix"
      ctest --test-dir "build/$preset" -j "$jobs" --output-on-failure \
        --resource-spec-file "$root/build/$preset/desktops.json"
    ) || status=1
  else
    ctest --test-dir "build/$preset" -j "$jobs" --output-on-failure || status=1
  fi
done

if [ $status -ne 0 ]; then
  echo "=== some tests failed"
fi
exit $status
