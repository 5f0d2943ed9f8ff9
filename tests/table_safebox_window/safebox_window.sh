#!/usr/bin/env bash
# The safe box at the live table under Wine: the stand-in game server with
# a protected account (the protection password given by --protect, 10000
# silver to start) on a free loopback port, the stand-in hall starting the
# probe client (hwmb.exe's application with a driver thread, see
# SafeBoxProbe.cpp) in a room with the transfer option. Whenever the
# driver asks (db-ask.txt), this script reads the account from the
# server's accounts.db and answers (db-answer.txt). At the end the driver's
# steps must all have held, the save requests must be exactly the two that
# moved silver, and no log of the client, the hall or the server may hold
# the password.
# Usage: safebox_window.sh SOURCE_DIR WIN_BUILD NATIVE_BUILD
set -u
src="${1:?source}"
build="${2:?win build}"
native="${3:?native build}"
work="$build/tests/table_safebox_window/run"
password=20240305
user=500

fail() {
  echo "FAIL: $*" >&2
  echo "--- driver" >&2
  cat "$work/bin/probe-result.txt" >&2 2>/dev/null
  echo "--- client log" >&2
  cat "$work"/bin/Game*.log 2>/dev/null | tail -30 >&2
  echo "--- server log" >&2
  tail -30 "$work/server.log" >&2
  exit 1
}

source "$src/tests/window_support/table_peers.sh"
server=$(table_need "$native" peers/server/hwmb-server) || fail "no game server"

table_prepare "$work" "$build"
cp "$build/tests/table_safebox_window/safebox-probe.exe" "$work/bin/" || fail "no probe program"
printf '[GAMESET]\r\nSoundEffect=0\r\n' > "$work/bin/hwmb.ini"
table_desktop "$build"

table_start server "$server" --listen 127.0.0.1:0 --data "$work/data" --bots 3 --bot-think-ms 300 \
  --start-silver 10000 --protect "$user=$password" --log-requests --log "$work/server.log"

# The driver saves a shot of the window with the key pad there.
export QEF_SCREENSHOT_DIR
QEF_SCREENSHOT_DIR=$(winepath -w "$build/tests/table_safebox_window")
# A silver room (option 0x4) with option 0x1000000 of the extended word:
# the safe box and its transfers are allowed.
table_start_hall "$table_port_of_last" "$work/bin/safebox-probe.exe" UserId=$user Seat=2 TableId=3 Field6=3 \
  Title=SafeBox Nickname=Saver Options=4 OptionsEx=16777216

# Answers the driver's questions until it reports its end (at most 5 min).
answered=""
ended=0
for _ in $(seq 1 3000); do
  if grep -qE "^(all steps held|[0-9]+ checks failed)$" "$work/bin/probe-result.txt" 2>/dev/null; then
    ended=1
    break
  fi
  ask=$(cat "$work/bin/db-ask.txt" 2>/dev/null | tr -d '\r\n')
  if [ -n "$ask" ] && [ "$ask" != "$answered" ]; then
    row=$(/usr/bin/python3 - "$work/data" "$user" <<'PY'
import sqlite3, sys, os
db = sqlite3.connect("file:" + os.path.join(sys.argv[1], "accounts.db") + "?mode=ro", uri=True)
row = db.execute("SELECT silver, safebox FROM accounts WHERE user_id = ?", (int(sys.argv[2]),)).fetchone()
print("%d %d" % row if row else "-1 -1")
PY
)
    printf '%s %s\n' "$ask" "$row" > "$work/bin/db-answer.part" && mv "$work/bin/db-answer.part" "$work/bin/db-answer.txt"
    answered="$ask"
  fi
  sleep 0.1
done
cat "$work/bin/probe-result.txt"
[ "$ended" = 1 ] || fail "the driver did not finish"
grep -qx "all steps held" "$work/bin/probe-result.txt" || fail "a step did not hold"

# Only the two saves that moved silver reached the server (save 0 and the
# cancelled confirmation sent nothing).
saves=$(grep -c "request 200042" "$work/server.log")
[ "$saves" = 2 ] || fail "$saves save requests reached the server, not 2"
# The password is in no log.
if grep -ral "$password" "$work"/bin/*.log "$work/server.log" "$work/server.out" "$work/hall.out" "$work"/hall/*.log \
     "$work/hall/replays" 2>/dev/null; then
  fail "a log holds the protection password"
fi
echo "the safe box moved silver at the server"
exit 0
