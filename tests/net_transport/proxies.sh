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

# Each launcher starts one proxy on port $1 in the background and writes
# its pid file.
launch_microsocks() {
  microsocks -i 127.0.0.1 -p "$1" > "$dir/microsocks.log" 2>&1 &
  echo $! > "$dir/microsocks.pid"
}

launch_microsocks_auth() {
  microsocks -i 127.0.0.1 -p "$1" -u "$user" -P "$pass" \
    > "$dir/microsocks-auth.log" 2>&1 &
  echo $! > "$dir/microsocks-auth.pid"
}

launch_danted() {
  cat > "$dir/danted.conf" <<EOF
logoutput: $dir/danted.log
internal: 127.0.0.1 port = $1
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
}

launch_tinyproxy() {
  cat > "$dir/tinyproxy.conf" <<EOF
User root
Group root
Port $1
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
}

# start_proxy <ports.txt name> <pid file name> <launcher>: a port that looked
# free can be taken before the proxy binds it (other test runs on this
# machine start peers too), so a proxy that does not come up is stopped and
# started again on another port.
start_proxy() {
  local name="$1" pidname="$2" launcher="$3" p attempt
  for attempt in 1 2 3 4 5 6 7 8; do
    p=$(free_port) || break
    "$launcher" "$p"
    # A proxy that lost the port exits at once; give it the time to.
    if wait_port "$p" && sleep 0.2 &&
       kill -0 "$(cat "$dir/$pidname.pid")" 2>/dev/null; then
      echo "$name=$p" >> "$dir/ports.txt"
      return 0
    fi
    kill "$(cat "$dir/$pidname.pid")" 2>/dev/null || true
    rm -f "$dir/$pidname.pid"
  done
  echo "$pidname did not start" >&2
  return 1
}

source "$(dirname "$0")/../support/pid_files.sh"
stop_all() { stop_pid_files "$dir"; }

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
      start_proxy socks5 microsocks launch_microsocks || status=1
      start_proxy socks5auth microsocks-auth launch_microsocks_auth || status=1
    fi

    danted_bin=$(command -v danted || echo /usr/sbin/danted)
    if [ -x "$danted_bin" ]; then
      start_proxy socks4 danted launch_danted || status=1
    fi

    if command -v tinyproxy >/dev/null; then
      start_proxy http tinyproxy launch_tinyproxy || status=1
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
