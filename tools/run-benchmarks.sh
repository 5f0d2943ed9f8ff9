#!/usr/bin/env bash
# Builds the native build and runs every benchmark program in it. When the
# win build is there, the benchmark modes of the real-window programs run
# under Wine too: the engine demonstration and the table window's frame
# tick, with the table's figures as a ratio to the demonstration's.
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

demo="build/win/tests/engine_demo/engine-demo.exe"
table="build/win/bin/table-window-bench.exe"
if [ -f "$demo" ] && [ -f "$table" ]; then
  source "$root/tools/wine-env.sh"
  qef_wine_setup "$root/build/win/wineprefix"
  seconds="${QEF_TICK_SECONDS:-10}"
  echo "=== $demo --bench $seconds"
  demo_out=$(wine "$demo" --bench "$seconds" 2>/dev/null | tr -d '\r')
  echo "$demo_out"
  echo "=== $table --seconds $seconds"
  table_out=$(wine "$table" --seconds "$seconds" 2>/dev/null | tr -d '\r')
  echo "$table_out"
  # mean, p99 (us) and frames per second of one program's report
  figures() {
    sed -n -e 's/^tick time: mean \([0-9.]*\) us, p99 \([0-9.]*\) us.*/\1 \2/p' \
      -e 's/^frames painted: [0-9]* (\([0-9.]*\) per second)/\1/p' <<< "$1" | tr '\n' ' '
  }
  read -r dm dp df <<< "$(figures "$demo_out")"
  read -r tm tp tf <<< "$(figures "$table_out")"
  if [ -n "${df:-}" ] && [ -n "${tf:-}" ]; then
    awk -v dm="$dm" -v dp="$dp" -v df="$df" -v tm="$tm" -v tp="$tp" -v tf="$tf" 'BEGIN {
      printf "table / demo: mean tick %.2fx, p99 tick %.2fx, frames per second %.2fx\n",
             (dm > 0 ? tm / dm : 0), (dp > 0 ? tp / dp : 0), (df > 0 ? tf / df : 0) }'
  fi
fi
