# Sourced by the scripts that start a test's peers in the background, each
# with its pid in DIR/NAME.pid (tests/client_system/system.sh,
# tests/net_transport/proxies.sh).
#
#   stop_pid_files DIR   stops every peer that has a pid file in DIR and
#                        removes the files

stop_pid_files() {
  local f
  for f in "$1"/*.pid; do
    [ -f "$f" ] || continue
    kill "$(cat "$f")" 2>/dev/null || true
    rm -f "$f"
  done
}
