#!/usr/bin/env bash
# Starts and stops the native stand-in game server for the client's Windows
# tests, on a free loopback port; builds it first when the native build has
# none. Usage: game-server.sh start|stop <dir> <source root>
# start writes <dir>/server.txt with the line port=N.
set -u
cmd="${1:-}"
dir="${2:-}"
root="${3:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop <dir> <root>" >&2; exit 2; }

stop_server() {
  if [ -f "$dir/server.pid" ]; then
    kill "$(cat "$dir/server.pid")" 2>/dev/null || true
    rm -f "$dir/server.pid"
  fi
}

case "$cmd" in
  stop)
    stop_server
    exit 0
    ;;
  start)
    mkdir -p "$dir"
    stop_server
    rm -f "$dir/server.txt" "$dir/server.out"
    server="$root/build/native/peers/server/hwmb-server"
    if [ ! -x "$server" ]; then
      (cd "$root" && cmake --preset native >/dev/null &&
       cmake --build build/native --target hwmb-server -j "${QEF_JOBS:-4}") \
        > "$dir/build.log" 2>&1 || { echo "hwmb-server did not build" >&2; exit 1; }
    fi
    rm -rf "$dir/data"
    "$server" --listen 127.0.0.1:0 --data "$dir/data" --bots 3 \
      --bot-think-ms 0 > "$dir/server.out" 2> "$dir/server.err" &
    echo $! > "$dir/server.pid"
    for _ in $(seq 1 200); do
      port=$(sed -n 's/^listening \([0-9]*\)$/\1/p' "$dir/server.out" 2>/dev/null)
      if [ -n "$port" ]; then
        echo "port=$port" > "$dir/server.txt"
        exit 0
      fi
      sleep 0.05
    done
    echo "hwmb-server did not say its port" >&2
    stop_server
    exit 1
    ;;
  *)
    echo "usage: $0 start|stop <dir> <root>" >&2
    exit 2
    ;;
esac
