#!/usr/bin/env bash
# Starts and stops a real FTP server (Debian's python3-pyftpdlib) on a free
# loopback port, with one user who may write, serving <dir>/root.
# Usage: ftp-server.sh start <dir> | stop <dir>
# start writes <dir>/ftp.txt with lines port=, user=, password=, root=.
set -u
cmd="${1:-}"
dir="${2:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop <dir>" >&2; exit 2; }

user=replayup
pass=Up-pass-7731

stop() {
  if [ -f "$dir/ftp.pid" ]; then
    kill "$(cat "$dir/ftp.pid")" 2>/dev/null || true
    rm -f "$dir/ftp.pid"
  fi
}

case "$cmd" in
  start)
    stop
    rm -rf "$dir/root"
    mkdir -p "$dir/root"
    for _ in $(seq 1 50); do
      port=$(( 20000 + RANDOM % 12000 ))
      if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then continue; fi
      /usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$port" -w -d "$dir/root" \
        -u "$user" -P "$pass" > "$dir/ftp.log" 2>&1 &
      echo $! > "$dir/ftp.pid"
      for _ in $(seq 1 100); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
          printf 'port=%s\nuser=%s\npassword=%s\nroot=%s\n' "$port" "$user" "$pass" "$dir/root" \
            > "$dir/ftp.txt"
          exit 0
        fi
        if ! kill -0 "$(cat "$dir/ftp.pid")" 2>/dev/null; then break; fi
        sleep 0.05
      done
      stop
    done
    echo "the FTP server did not start" >&2
    exit 1
    ;;
  stop)
    stop
    ;;
  *)
    echo "usage: $0 start|stop <dir>" >&2
    exit 2
    ;;
esac
