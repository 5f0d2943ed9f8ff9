#!/usr/bin/env bash
# A whole hand at the real table window under Wine: the stand-in game
# server with three bots (300 ms to think) on a free loopback port, the
# stand-in hall starting a copy of hwmb.exe (sound effects on) on the
# build's Xvfb display. Real clicks (xdotool) press start, then hint and
# throw for one trick (a card and throw when the own seat leads), then
# auto-play, which plays the rest of the hand; the result box's share
# button uploads its picture to the web stand-in (the upload logged and
# stored) and opens the share page in the URL catcher beside the program;
# the result box is closed with its button. The voice button opens and closes the phrase menu. Screenshots (xwd, saved as PNG in the build tree) are
# taken after the deal, during play and at the result, and pixels are
# checked at the places the view's area gives (the view logs its area and
# the places of the buttons it shows). The server must have accepted every
# request, and the engine's run log names no missing resource.
# Usage: whole_hand.sh SOURCE_DIR WIN_BUILD NATIVE_BUILD
set -u
src="${1:?source}"
build="${2:?win build}"
native="${3:?native build}"
work="$build/tests/game_hand/run"
shots="$build/tests/game_hand"

fail() {
  echo "FAIL: $*" >&2
  echo "--- client log" >&2
  cat "$work"/bin/Game*.log 2>/dev/null | tail -40 >&2
  echo "--- server log" >&2
  tail -40 "$work/server.log" >&2
  exit 1
}

server="$native/peers/server/hwmb-server"
if [ ! -x "$server" ]; then
  (cd "$src" && cmake --preset native >/dev/null && cmake --build build/native --target hwmb-server -j2 >/dev/null) ||
    fail "no game server"
fi

rm -rf "$work"
mkdir -p "$work/data" "$work/bin/skins" "$work/bin/temp" "$work/hall"
cp "$build/bin/hwmb.exe" "$build/bin/bass.dll" "$build/bin/qefkeys.ini" "$work/bin/" || fail "no client program"
cp "$build"/bin/skins/*.kjr "$build/bin/skins/advertback.bmp" "$work/bin/skins/" || fail "no skin"
cp "$build/hall/hall.exe" "$build/hall/qefkeys.ini" "$work/hall/" || fail "no hall program"
[ -d "$build/hall/Share" ] && cp -r "$build/hall/Share" "$work/hall/"
# The client records the hand it plays (the recording test replays it);
# the guide's "do not open again" is ticked (it would cover the result box).
printf '[GAMESET]\r\nSoundEffect=1\r\nGuideRemind=1\r\n[Replay]\r\nRecord=1\r\n' > "$work/bin/hwmb.ini"

source "$src/tools/wine-env.sh"
qef_wine_setup "$build/wineprefix"

pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

"$server" --listen 127.0.0.1:0 --data "$work/data" --bots 3 --bot-think-ms 300 \
  --log-requests --log "$work/server.log" > "$work/server.out" 2>&1 &
pids+=($!)
port=""
for _ in $(seq 1 200); do
  port=$(sed -n 's/^listening \([0-9]*\)$/\1/p' "$work/server.out" 2>/dev/null)
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || fail "the server did not listen"

# The web stand-in takes the share's upload; the share page goes to the URL
# catcher, which stands beside the program as its browser.
web="$native/peers/web/hwmb-web"
if [ ! -x "$web" ]; then
  (cd "$src" && cmake --preset native >/dev/null && cmake --build build/native --target hwmb-web -j2 >/dev/null) ||
    fail "no web stand-in"
fi
mkdir -p "$work/web"
"$web" --listen 127.0.0.1:0 --root "$work/web" --log "$work/web.log" > "$work/web.out" 2>&1 &
pids+=($!)
webport=""
for _ in $(seq 1 200); do
  webport=$(sed -n 's/^listening \([0-9]*\)$/\1/p' "$work/web.out" 2>/dev/null)
  [ -n "$webport" ] && break
  sleep 0.05
done
[ -n "$webport" ] || fail "the web stand-in did not listen"
printf '[SHARE]\r\nImageService=http://127.0.0.1:%s\r\nShareEndpoint=http://127.0.0.1:%s\r\n' \
  "$webport" "$webport" >> "$work/bin/hwmb.ini"
cp "$build/tests/table_webview/iexplore.exe" "$work/bin/" || fail "no URL catcher"

client_win=$(winepath -w "$work/bin/hwmb.exe")
printf '[Hall]\r\nServer=127.0.0.1\r\nPort=%s\r\nUserId=500\r\nSeat=2\r\nTableId=3\r\nField6=3\r\nTitle=Hand\r\nNickname=Player\r\nStartClient=1\r\nClient=%s\r\n' \
  "$port" "$client_win" | iconv -f UTF-8 -t GBK > "$work/hall/ZazaZuro.ini"
(cd "$work/hall" && exec wine "$work/hall/hall.exe" > "$work/hall.out" 2>&1) &
pids+=($!)

clientlog() { cat "$work"/bin/Game*.log 2>/dev/null; }
serverlog() { cat "$work/server.log" 2>/dev/null; }
# Waits up to $2 seconds until the command $1 succeeds.
wait_for() {
  local i
  for i in $(seq 1 $(( $2 * 10 ))); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}
click() {
  xdotool mousemove "$1" "$2" sleep 0.1 mousedown 1 sleep 0.15 mouseup 1
  sleep 0.3
}
shot() {
  xwd -root -silent -display "$DISPLAY" | convert xwd:- "$shots/$1.png" || fail "screenshot $1"
}
# The mean of a 40 x 20 region at (x, y) of a screenshot.
region() {
  convert "$shots/$1.png" -crop "40x20+$2+$3" +repage -format "%[fx:mean]" info:
}
differs() {
  [ "$(region "$1" "$3" "$4")" != "$(region "$2" "$3" "$4")" ]
}

wait_for 'clientlog | grep -q "main game view: start button at"' 60 || fail "no start button"
area=$(clientlog | sed -n 's/.*main game view: area \(-*[0-9]*\),\(-*[0-9]*\) \([0-9]*\)x\([0-9]*\), hand cards \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4 \5 \6/p' | tail -1)
read -r L T W H CW CH <<< "$area"
[ -n "${CH:-}" ] || fail "the view logged no area"
echo "view area $L,$T ${W}x$H, hand cards ${CW}x$CH"
sleep 1
shot waiting
start=$(clientlog | sed -n 's/.*main game view: start button at \([0-9]*\),\([0-9]*\).*/\1 \2/p' | tail -1)
read -r SX SY <<< "$start"
click "$SX" "$SY"
wait_for 'serverlog | grep -q "hand started"' 30 || fail "no hand started"
# The deal (41 rounds of 60 ms), then the request that it is over.
wait_for 'serverlog | grep -q "request 229510"' 30 || fail "the deal did not end"
sleep 0.5
shot dealt

# Hint and throw (or a card and throw when leading) until one throw of the
# own seat went out; then auto-play.
turns_seen=0
thrown=0
for _ in $(seq 1 120); do
  turns=$(clientlog | grep -c "main game view: own turn")
  if [ "$turns" -gt "$turns_seen" ]; then
    turns_seen=$turns
    line=$(clientlog | grep "main game view: own turn" | tail -1)
    read -r TX TY HX HY CX CY <<< "$(echo "$line" | sed -n 's/.*throw at \([0-9-]*\),\([0-9-]*\), hint at \([0-9-]*\),\([0-9-]*\), card at \([0-9-]*\),\([0-9-]*\).*/\1 \2 \3 \4 \5 \6/p')"
    before=$(serverlog | grep -c "request 221080")
    if echo "$line" | grep -q "leads"; then
      click "$CX" "$CY"
    else
      click "$HX" "$HY"
    fi
    click "$TX" "$TY"
    sleep 0.5
    if [ "$(serverlog | grep -c "request 221080")" -gt "$before" ]; then
      thrown=1
      break
    fi
  fi
  sleep 0.5
done
[ "$thrown" = 1 ] || fail "no throw of the own seat went out"
shot playing
# While the cards are out the phrase menu opens from the voice button
# (72 x 28 at R - 37, B - 75), its right edge on the button's and its
# bottom 8 px above it (200 x 222); the same button closes it again.
VX=$(( L + W - 37 )); VY=$(( T + H - 75 ))
shot phrases-closed
click "$VX" "$VY"
sleep 0.5
shot phrases-open
click "$VX" "$VY"
differs phrases-closed phrases-open $(( VX + 36 - 100 - 20 )) $(( VY - 14 - 8 - 111 - 10 )) ||
  fail "no phrase menu above the voice button"
# The auto-play button, at the area's lower right.
click $(( L + W - 101 )) $(( T + H - 17 ))
wait_for 'serverlog | grep -q "hand over"' 600 || fail "the hand did not end"
wait_for 'clientlog | grep -q "score area: box dropped to"' 30 || fail "no result box"
sleep 1.5
shot result
read -r BX BY <<< "$(clientlog | sed -n 's/.*score area: box dropped to \([0-9]*\),\([0-9]*\).*/\1 \2/p' | tail -1)"
offset=$(clientlog | sed -n 's/.*score area: box dropped to [0-9]*,[0-9]*, OK button at +0,+\([0-9]*\) from its centre.*/\1/p' | tail -1)
# The share button stands 210 px right of the box's centre, 32 px above
# its bottom (the OK: 31 px above it).
click $(( BX + 210 )) $(( BY + ${offset:-120} - 1 ))
wait_for 'grep -q "POST /img/upload?gameid=470&type=1 200" "$work/web.log" 2>/dev/null' 30 ||
  fail "the share uploaded nothing: $(cat "$work/web.log" 2>/dev/null)"
upload=$(head -1 "$work/web/img/uploads.txt" 2>/dev/null)
echo "uploaded: $upload"
# The picture is the result box: the box's size (the skin's 520 x 300).
echo "$upload" | grep -q "_hwmb_500.jpg [0-9]* 520x300 " || fail "the upload is not the result box's picture"
wait_for 'grep -q "cgi_qzshare_onekey" "$work/bin/caught.txt" 2>/dev/null' 30 || fail "no share page opened"
grep -q "pics=http://127.0.0.1:$webport/img/1_hwmb_500.jpg|" "$work/bin/caught.txt" ||
  fail "the share page has not the uploaded picture: $(cat "$work/bin/caught.txt")"
starts=$(clientlog | grep -c "main game view: start button at")
click "$BX" $(( BY + ${offset:-120} ))
wait_for '[ "$(clientlog | grep -c "main game view: start button at")" -gt "$starts" ]' 10 ||
  fail "closing the result box showed no start button"

# Pixels: the own hand after the deal, the information box during play,
# the result box, each against the waiting table.
# The own hand's cards stand 48 px above the area's bottom; the box's
# label at (10, 10) inside the information box, itself 10 px into the area.
differs waiting dealt $(( L + W / 2 - 20 )) $(( T + H - 48 - CH / 2 )) ||
  fail "no cards at the own hand's place after the deal"
differs waiting playing $(( L + 20 )) $(( T + 20 )) ||
  fail "no information box in the area's corner during play"
differs waiting result $(( BX - 20 )) $(( BY - 60 )) || fail "no result box at the area's centre"
differs waiting result $(( BX - 20 )) $(( BY + ${offset:-120} - 10 )) ||
  fail "no OK button on the result box"

# The server accepted every request of the client; throws and passes went
# out; no resource was missing.
if serverlog | grep -E "refused|dropped|unknown request"; then fail "the server refused a request"; fi
echo "requests: $(serverlog | grep -c 'request 221080') throws, $(serverlog | grep -c 'request 223000') passes"
if grep -a "does not exists!" "$work"/bin/GameRun.log 2>/dev/null; then fail "a resource was missing"; fi
if grep -a "bass.dll is not there" "$work"/bin/Game*.log; then fail "no sound library"; fi
# The hand's end saved its recording in the hall's replays folder.
wait_for 'find "$work/hall/replays" -name "*.zqrep" -size +0 2>/dev/null | grep -q .' 10 ||
  fail "the client saved no recording of the hand"
echo "recorded: $(find "$work/hall/replays" -name '*.zqrep' | head -1)"
echo "a whole hand was played"
exit 0
