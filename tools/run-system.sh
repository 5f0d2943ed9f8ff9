#!/usr/bin/env bash
# Builds the system and runs it on this machine: the stand-in game server
# (with bots) natively, and the Windows programs under Wine on a display
# (Xvfb when DISPLAY is unset). Stop it with Ctrl-C.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

"$root/tools/install-deps.sh"
jobs="$(nproc)"
for preset in native win; do
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" -j "$jobs"
done

data="$root/build/run-data"
mkdir -p "$data"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

server="$root/build/native/peers/server/hwmb-server"
if [ -x "$server" ]; then
  echo "starting the game server on 127.0.0.1:21660 (data in $data)"
  # Its tables carry an idle time of 60 s, which the hall's room (both idle
  # bits in OptionsEx) turns into the notice for a player who does not start.
  "$server" --listen 127.0.0.1:21660 --data "$data" --bots 3 --idle-kick-s 60 &
  pids+=($!)
else
  echo "the game server is not part of this build yet"
fi

web="$root/build/native/peers/web/hwmb-web"
if [ -x "$web" ]; then
  mkdir -p "$data/web/notify/game"
  [ -f "$data/web/notify/game/30.txt" ] ||
    printf '<notify>欢迎来到游戏大厅。' | iconv -f UTF-8 -t GBK > "$data/web/notify/game/30.txt"
  # The advert bar's page: the ranking and the link schemes of the web
  # views, on the allowed host.
  mkdir -p "$data/web/advert" "$data/web/img"
  [ -f "$data/web/advert/index.html" ] || cat > "$data/web/advert/index.html" <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>排行榜</title></head>
<body>
<p>本周排行：一、二、三名将获得奖励。</p>
<p><a href="/advert/rank.html">刷新排名</a>
<a href="zqonew://127.0.0.1:21680/advert/index.html">在浏览器中打开</a>
<a href="zqoapp://changeclothing/">换装</a></p>
</body></html>
HTML
  [ -f "$data/web/advert/rank.html" ] ||
    cp "$data/web/advert/index.html" "$data/web/advert/rank.html"
  echo "starting the web service on 127.0.0.1:21680 (files in $data/web, uploads in $data/web/img)"
  "$web" --listen 127.0.0.1:21680 --root "$data/web" --log "$data/web.log" &
  pids+=($!)
fi

source "$root/tools/wine-env.sh"
qef_wine_setup "$root/build/win/wineprefix"
echo "Wine display: $DISPLAY"

# The table plays its sounds and voices: sound effects on, unless the
# player's settings already say otherwise.
client_ini="$root/build/win/bin/hwmb.ini"
if ! grep -qs '^SoundEffect=' "$client_ini"; then
  printf '[GAMESET]\r\nSoundEffect=1\r\n' >> "$client_ini"
fi
# The advert bar's web window shows the web service's advert page.
if ! grep -qs '^WWW3=' "$client_ini"; then
  printf '[ADVERT]\r\nWWW3=http://127.0.0.1:21680/advert/index.html\r\n' >> "$client_ini"
fi

# The stand-in hall starts the client (build/win/bin/hwmb.exe) with the
# command line of its settings; its window lists what it exchanges.
hall_dir="$root/build/win/hall"
# The web views load only hosts of the hall's allowed-domain list.
domainlist="$root/build/native/table/dialogs/web/hwmb-domainlist"
if [ -x "$domainlist" ]; then
  mkdir -p "$hall_dir/Share/advert"
  "$domainlist" "$hall_dir/Share/advert/domain.dat" 127.0.0.1:21680
fi
if [ -f "$hall_dir/hall.exe" ]; then
  ini="$hall_dir/ZazaZuro.ini"
  if [ ! -f "$ini" ]; then
    printf '[Hall]\r\nServer=127.0.0.1\r\nPort=21660\r\nUserId=500\r\nSeat=2\r\nTableId=3\r\nField6=3\r\nOptionsEx=192\r\nNoticeHost=127.0.0.1:21680\r\nWebHost=127.0.0.1:21680\r\n' > "$ini"
  fi
  echo "starting the hall, which starts the client"
  (cd "$hall_dir" && wine "$hall_dir/hall.exe") &
  pids+=($!)
fi

echo "Windows programs built:"
find "$root/build/win" -name '*.exe' -not -path '*/googletest/*' \
  -not -path '*/wineprefix/*' -not -path '*/CMakeFiles/*' \
  -not -path "$root/build/win/tests/*" | sed "s|$root/||"

if [ ${#pids[@]} -gt 0 ]; then
  wait
fi
