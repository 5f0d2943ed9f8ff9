#!/usr/bin/env bash
# The web view tests' peer: the web stand-in (tests/peers_web/web.sh) on a
# free loopback port serving the test pages written here, a second one on
# 127.0.0.2 and the same port (the host the list does not hold, so that a
# request to it would reach the log), and the allowed-domain list that
# holds the first's address, written with OpenSSL's AES-128-ECB under the
# development DomainListKey.
# Usage: webview.sh start DIR WEB | stop DIR
set -u
cmd="${1:-}"
dir="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
web_sh="$here/../peers_web/web.sh"
key=3d71a80e52c49b16e72f845ab063d927

# One 64-byte record per host name.
list_record() {
  local host="$1"
  { printf '%s' "$host"; head -c $((64 - ${#host})) /dev/zero; } |
    openssl enc -aes-128-ecb -nopad -K "$key"
}

case "$cmd" in
  stop)
    bash "$web_sh" stop "$dir"
    if [ -f "$dir/unlisted.pid" ]; then
      kill "$(cat "$dir/unlisted.pid")" 2>/dev/null || true
      rm -f "$dir/unlisted.pid"
    fi
    ;;
  start)
    web="${3:?web binary}"
    rm -rf "$dir/root" "$dir/web.log"
    mkdir -p "$dir/root"
    bash "$web_sh" start "$dir" "$web" "$dir/root" || exit 1
    port=$(cat "$dir/port")
    base="http://127.0.0.1:$port"
    "$web" --listen "127.0.0.2:$port" --root "$dir/root" --log "$dir/web.log" > "$dir/unlisted.out" 2>&1 &
    echo $! > "$dir/unlisted.pid"
    for _ in $(seq 1 100); do
      grep -q "^listening $port$" "$dir/unlisted.out" 2>/dev/null && break
      sleep 0.05
    done
    grep -q "^listening $port$" "$dir/unlisted.out" || { cat "$dir/unlisted.out" >&2; exit 1; }
    cat > "$dir/root/adv.html" <<HTML
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>广告排行</title></head>
<body>
<p><a href="zqoold://127.0.0.1:$port/old.html">旧链接</a></p>
<p><a href="/rank.html?from=table">刷新排名</a>
<a href="zqonew://127.0.0.1:$port/new.html">新窗口</a>
<a href="zqonew://unlisted.test/new.html">外站</a>
<a href="zqoapp://changeclothing/">换装</a>
<a href="zqoapp://memberclose/">关闭</a>
<a href="http://127.0.0.2:$port/unlisted.html">未列出</a></p>
</body></html>
HTML
    printf '<html><head><title>rank</title></head><body>ok</body></html>' > "$dir/root/rank.html"
    printf '<html><head><title>old</title></head><body>old</body></html>' > "$dir/root/old.html"
    { list_record "other.test"; list_record "127.0.0.1:$port"; } > "$dir/domain.dat" || exit 1
    ;;
  *)
    echo "usage: $0 start|stop DIR ..." >&2
    exit 2
    ;;
esac
