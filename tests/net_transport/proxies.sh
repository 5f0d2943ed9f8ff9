#!/usr/bin/env bash
# Starts and stops the proxies of the transport tests on free loopback
# ports, each with a config written here:
#   microsocks     SOCKS5 without login, and a second one with a login
#   danted         SOCKS4, and SOCKS4a requests that carry an address (it
#                  refuses the name form of SOCKS4a)
#   tinyproxy      HTTP CONNECT with Basic authorization
# Usage: proxies.sh start <dir> | stop <dir>
# start writes <dir>/ports.txt with lines name=port and the login to use.
set -u
cmd="${1:-}"
dir="${2:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop <dir>" >&2; exit 2; }

user=qefuser
pass=qefpass

free_port() {
  local p
  for _ in $(seq 1 200); do
    # Below the kernel's ephemeral range (32768 up), whose ports may be the
    # local end of anyone's outgoing connection and cannot then be bound.
    p=$(( 20000 + RANDOM % 12000 ))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      # Not taken by anyone we know of either.
      if ! grep -qx "[a-z0-9]*=$p" "$dir/ports.txt" 2>/dev/null; then
        echo "$p"
        return
      fi
    fi
  done
  return 1
}

wait_port() {
  local p="$1"
  for _ in $(seq 1 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then return 0; fi
    sleep 0.05
  done
  return 1
}

stop_all() {
  local f
  for f in "$dir"/*.pid; do
    [ -f "$f" ] || continue
    kill "$(cat "$f")" 2>/dev/null || true
    rm -f "$f"
  done
}

case "$cmd" in
  stop)
    stop_all
    exit 0
    ;;
  start)
    mkdir -p "$dir"
    stop_all
    : > "$dir/ports.txt"
    status=0

    if command -v microsocks >/dev/null; then
      p=$(free_port); echo "socks5=$p" >> "$dir/ports.txt"
      microsocks -i 127.0.0.1 -p "$p" > "$dir/microsocks.log" 2>&1 &
      echo $! > "$dir/microsocks.pid"
      wait_port "$p" || { echo "microsocks did not start" >&2; status=1; }
      p=$(free_port); echo "socks5auth=$p" >> "$dir/ports.txt"
      microsocks -i 127.0.0.1 -p "$p" -u "$user" -P "$pass" \
        > "$dir/microsocks-auth.log" 2>&1 &
      echo $! > "$dir/microsocks-auth.pid"
      wait_port "$p" || { echo "microsocks (login) did not start" >&2; status=1; }
    fi

    danted_bin=$(command -v danted || echo /usr/sbin/danted)
    if [ -x "$danted_bin" ]; then
      p=$(free_port); echo "socks4=$p" >> "$dir/ports.txt"
      cat > "$dir/danted.conf" <<EOF
logoutput: $dir/danted.log
internal: 127.0.0.1 port = $p
external: 127.0.0.1
clientmethod: none
socksmethod: none
user.privileged: root
user.unprivileged: nobody
client pass {
  from: 127.0.0.0/8 to: 0.0.0.0/0
}
socks pass {
  from: 127.0.0.0/8 to: 127.0.0.0/8
  protocol: tcp
}

EOF
      "$danted_bin" -f "$dir/danted.conf" -p "$dir/danted.pidfile" -N 1 \
        > "$dir/danted.out" 2>&1 &
      echo $! > "$dir/danted.pid"
      wait_port "$p" || { echo "danted did not start" >&2; status=1; }
    fi

    if command -v tinyproxy >/dev/null; then
      p=$(free_port); echo "http=$p" >> "$dir/ports.txt"
      cat > "$dir/tinyproxy.conf" <<EOF
User root
Group root
Port $p
Listen 127.0.0.1
Timeout 60
MaxClients 20
LogFile "$dir/tinyproxy.log"
LogLevel Info
Allow 127.0.0.1
BasicAuth $user $pass
DisableViaHeader Yes
EOF
      tinyproxy -d -c "$dir/tinyproxy.conf" > "$dir/tinyproxy.out" 2>&1 &
      echo $! > "$dir/tinyproxy.pid"
      wait_port "$p" || { echo "tinyproxy did not start" >&2; status=1; }
    fi

    echo "user=$user" >> "$dir/ports.txt"
    echo "password=$pass" >> "$dir/ports.txt"
    exit $status
    ;;
  *)
    echo "usage: $0 start|stop <dir>" >&2
    exit 2
    ;;
esac
