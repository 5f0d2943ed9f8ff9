#!/usr/bin/env bash
# Builds the system and runs it on this machine: the stand-in game server
# (with bots) natively, and the Windows programs under Wine on a display
# (Xvfb when DISPLAY is unset). Stop it with Ctrl-C.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

"$root/tools/install-deps.sh"
jobs="$(nproc)"
for preset in native win; do
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" -j "$jobs"
done

data="$root/build/run-data"
mkdir -p "$data"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

server="$root/build/native/peers/server/hwmb-server"
if [ -x "$server" ]; then
  echo "starting the game server on 127.0.0.1:21660 (data in $data)"
  "$server" --listen 127.0.0.1:21660 --data "$data" --bots 3 &
  pids+=($!)
else
  echo "the game server is not part of this build yet"
fi

source "$root/tools/wine-env.sh"
qef_wine_setup "$root/build/win/wineprefix"
echo "Wine display: $DISPLAY"

demo="$root/build/win/tests/engine_demo/engine-demo.exe"
if [ -f "$demo" ]; then
  echo "starting the engine demonstration"
  (cd "$(dirname "$demo")" && wine "$demo") &
  pids+=($!)
fi

echo "Windows programs built:"
find "$root/build/win" -name '*.exe' -not -path '*/googletest/*' \
  -not -path '*/wineprefix/*' -not -path '*/CMakeFiles/*' \
  -not -path "$root/build/win/tests/*" | sed "s|$root/||"

if [ ${#pids[@]} -gt 0 ]; then
  wait
fi
