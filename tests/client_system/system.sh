#!/usr/bin/env bash
# The peers of the client's system tests: the stand-in game server with
# three bots (a second one that marks its clients ready, a third that runs
# a match), the web stand-in (and a slow one that waits before each
# reply), each on a free loopback port, and the skin's background bitmap
# made with ImageMagick.
# Usage: system.sh start DIR SERVER WEB | stop DIR
# start writes DIR/ports.txt with lines server=N, web=N, slowweb=N,
# readyserver=N, matchserver=N, matchroundsserver=N.
set -u
cmd="${1:-}"
dir="${2:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR ..." >&2; exit 2; }

source "$(dirname "$0")/../support/pid_files.sh"
stop_all() { stop_pid_files "$dir"; }

source "$(dirname "$0")/../window_support/table_peers.sh"

case "$cmd" in
  stop)
    stop_all
    ;;
  start)
    server="${3:?server binary}"
    web="${4:?web binary}"
    mkdir -p "$dir/data" "$dir/readydata" "$dir/matchdata" "$dir/web/notify/game"
    stop_all
    [ -x "$server" ] || server=$(table_need "$(dirname "$server")/../.." peers/server/hwmb-server) || exit 1
    [ -x "$web" ] || web=$(table_need "$(dirname "$web")/../.." peers/web/hwmb-web) || exit 1
    rm -rf "$dir/data"/* "$dir/readydata"/* "$dir/matchdata"/* "$dir"/*.out "$dir"/*.log
    # Its tables carry an idle time of 8 s: a room of the hall with both idle
    # bits (OptionsEx 192) asks a player who does not start to leave.
    "$server" --listen 127.0.0.1:0 --data "$dir/data" --bots 3 --bot-think-ms 0 \
      --idle-kick-s 8 --log-requests --log "$dir/server.log" > "$dir/server.out" 2>&1 &
    echo $! > "$dir/server.pid"
    # A second server marks its clients ready, so that hands run at their
    # tables (the forced-exit flow).
    "$server" --listen 127.0.0.1:0 --data "$dir/readydata" --bots 3 --bot-think-ms 0 \
      --auto-ready --log-requests --log "$dir/readyserver.log" > "$dir/readyserver.out" 2>&1 &
    echo $! > "$dir/readyserver.pid"
    # A third one runs a match of one round, 20 s after the first player asks
    # (time for a busy machine's client to show the sign-up board and sign
    # up); the round begins 5 s after the match, when the begin sequence is
    # over.
    "$server" --listen 127.0.0.1:0 --data "$dir/matchdata" --bot-think-ms 0 --match \
      --match-start-ms 20000 --match-rounds 1 --match-round-gap-ms 5000 \
      --log-requests --log "$dir/matchserver.log" > "$dir/matchserver.out" 2>&1 &
    echo $! > "$dir/matchserver.pid"
    # A fourth one runs a match of two rounds (a hand each), for the end of
    # a match hand and the boards after it. Its round gap (1 s) is shorter
    # than the client's hand-over (5 s after a hand's result): the next
    # round waits for the client's report of it.
    mkdir -p "$dir/matchroundsdata"
    rm -rf "$dir/matchroundsdata"/*
    "$server" --listen 127.0.0.1:0 --data "$dir/matchroundsdata" --bot-think-ms 0 --match \
      --match-start-ms 20000 --match-rounds 2 --match-round-gap-ms 1000 \
      --log-requests --log "$dir/matchroundsserver.log" > "$dir/matchroundsserver.out" 2>&1 &
    echo $! > "$dir/matchroundsserver.pid"
    "$web" --listen 127.0.0.1:0 --root "$dir/web" --log "$dir/web.log" \
      > "$dir/web.out" 2>&1 &
    echo $! > "$dir/web.pid"
    "$web" --listen 127.0.0.1:0 --root "$dir/web" --log "$dir/slowweb.log" \
      --delay-ms 2000 > "$dir/slowweb.out" 2>&1 &
    echo $! > "$dir/slowweb.pid"
    s=$(table_port "$dir/server.out") || { cat "$dir/server.out" >&2; stop_all; exit 1; }
    w=$(table_port "$dir/web.out") || { cat "$dir/web.out" >&2; stop_all; exit 1; }
    sw=$(table_port "$dir/slowweb.out") || { cat "$dir/slowweb.out" >&2; stop_all; exit 1; }
    rs=$(table_port "$dir/readyserver.out") || { cat "$dir/readyserver.out" >&2; stop_all; exit 1; }
    ms=$(table_port "$dir/matchserver.out") || { cat "$dir/matchserver.out" >&2; stop_all; exit 1; }
    mr=$(table_port "$dir/matchroundsserver.out") || { cat "$dir/matchroundsserver.out" >&2; stop_all; exit 1; }
    printf 'server=%s\nweb=%s\nslowweb=%s\nreadyserver=%s\nmatchserver=%s\nmatchroundsserver=%s\nserverbin=%s\n' \
      "$s" "$w" "$sw" "$rs" "$ms" "$mr" "$server" \
      > "$dir/ports.txt"
    convert -size 64x16 xc:'rgb(200,30,40)' "BMP3:$dir/skin.bmp" || exit 1
    ;;
  *)
    echo "usage: $0 start|stop DIR ..." >&2
    exit 2
    ;;
esac
