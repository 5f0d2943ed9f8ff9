#!/usr/bin/env bash
# Starts and stops the web stand-in for the tests: hwmb-web on a free
# loopback port serving ROOT, its log in DIR/web.log.
# Usage: web.sh start DIR BINARY ROOT [options...] | stop DIR
# start writes DIR/port (the port) and DIR/pid. A missing binary is built
# first (the Windows tests use the native build's).
set -u
cmd="${1:-}"
dir="${2:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR ..." >&2; exit 2; }

stop() {
  if [ -f "$dir/pid" ]; then
    kill "$(cat "$dir/pid")" 2>/dev/null || true
    rm -f "$dir/pid"
  fi
}

case "$cmd" in
  stop)
    stop
    ;;
  start)
    bin="${3:?binary}"
    root="${4:?root}"
    shift 4
    mkdir -p "$dir" "$root"
    stop
    if [ ! -x "$bin" ]; then
      src="$(cd "$(dirname "$0")/../.." && pwd)"
      (cd "$src" && cmake --preset native >/dev/null &&
        cmake --build build/native --target hwmb-web -j2 >/dev/null) || exit 1
    fi
    rm -f "$dir/port" "$dir/out"
    "$bin" --listen 127.0.0.1:0 --root "$root" --log "$dir/web.log" "$@" \
      > "$dir/out" 2>&1 &
    echo $! > "$dir/pid"
    for _ in $(seq 1 100); do
      port=$(sed -n 's/^listening \([0-9]*\)$/\1/p' "$dir/out" 2>/dev/null)
      if [ -n "$port" ]; then
        echo "$port" > "$dir/port"
        exit 0
      fi
      sleep 0.05
    done
    echo "hwmb-web did not start" >&2
    cat "$dir/out" >&2
    stop
    exit 1
    ;;
  *)
    echo "usage: $0 start|stop DIR ..." >&2
    exit 2
    ;;
esac
