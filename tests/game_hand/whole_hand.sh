#!/usr/bin/env bash
# A whole hand at the real table window under Wine: the stand-in game
# server with three bots (300 ms to think) on a free loopback port, the
# stand-in hall starting a copy of hwmb.exe (sound effects on) on a desktop
# of the test's own. Real clicks (xdotool) press start, then hint and throw
# for one trick (a card and throw when the own seat leads), then auto-play,
# which plays the rest of the hand; the result box's share button uploads
# its picture to the web stand-in (the upload logged and stored) and opens
# the share page in the URL catcher beside the program; the result box is
# closed with its button. The voice button opens and closes the phrase
# menu. Screenshots (xwd, saved as PNG in the build tree) are taken after
# the deal, during play and at the result, and pixels are checked at the
# places the view's area gives (the view logs its area and the places of
# the buttons it shows). The server must have accepted every request, and
# the engine's run log names no missing resource.
#
# Every step waits for the state it needs (a log line, a request at the
# server, pixels on the screen), never for a fixed time: the machine may be
# busy.
# Usage: whole_hand.sh SOURCE_DIR WIN_BUILD NATIVE_BUILD
set -u
src="${1:?source}"
build="${2:?win build}"
native="${3:?native build}"
work="$build/tests/game_hand/run"
shots="$build/tests/game_hand"

fail() {
  echo "FAIL: $*" >&2
  # What the screen showed when the step failed.
  if [ -n "${DISPLAY:-}" ] && declare -F shot >/dev/null; then
    shot failed 2>/dev/null && echo "screen at the failure: $shots/failed.png" >&2
  fi
  echo "--- client log" >&2
  cat "$work"/bin/Game*.log 2>/dev/null | tail -40 >&2
  echo "--- server log" >&2
  tail -40 "$work/server.log" >&2
  exit 1
}

source "$src/tests/window_support/table_peers.sh"
server=$(table_need "$native" peers/server/hwmb-server) || fail "no game server"
web=$(table_need "$native" peers/web/hwmb-web) || fail "no web stand-in"

table_prepare "$work" "$build"
cp "$build/bin/hwmb.exe" "$work/bin/" || fail "no client program"
# The client records the hand it plays (the recording test replays it);
# the guide's "do not open again" is ticked (it would cover the result box).
printf '[GAMESET]\r\nSoundEffect=1\r\nGuideRemind=1\r\n[Replay]\r\nRecord=1\r\n' > "$work/bin/hwmb.ini"
table_desktop "$build"

table_start server "$server" --listen 127.0.0.1:0 --data "$work/data" --bots 3 --bot-think-ms 300 \
  --log-requests --log "$work/server.log"
port=$table_port_of_last

# The web stand-in takes the share's upload; the share page goes to the URL
# catcher, which stands beside the program as its browser.
mkdir -p "$work/web"
table_start web "$web" --listen 127.0.0.1:0 --root "$work/web" --log "$work/web.log"
webport=$table_port_of_last
printf '[SHARE]\r\nImageService=http://127.0.0.1:%s\r\nShareEndpoint=http://127.0.0.1:%s\r\n' \
  "$webport" "$webport" >> "$work/bin/hwmb.ini"
cp "$build/tests/table_webview/iexplore.exe" "$work/bin/" || fail "no URL catcher"

table_start_hall "$port" "$work/bin/hwmb.exe" UserId=500 Seat=2 TableId=3 Field6=3 Title=Hand Nickname=Player

clientlog() { cat "$work"/bin/Game*.log 2>/dev/null; }
serverlog() { cat "$work/server.log" 2>/dev/null; }
# Waits up to $2 seconds until the command $1 succeeds.
wait_for() {
  local end=$((SECONDS + $2))
  until eval "$1"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}
# A press of the left button at (x, y) of the screen.
click() {
  xdotool mousemove "$1" "$2" sleep 0.1 mousedown 1 sleep 0.15 mouseup 1
}
shot() {
  xwd -root -silent -display "$DISPLAY" | convert xwd:- "$shots/$1.png"
}
# The mean and the spread of a 40 x 20 region at (x, y) of a screenshot.
region() {
  convert "$shots/$1.png" -crop "40x20+$2+$3" +repage -format "%[fx:mean] %[fx:standard_deviation]" info:
}
differs() {
  [ "$(region "$1" "$3" "$4")" != "$(region "$2" "$3" "$4")" ]
}
# Takes the screenshot $1 until the command $2 holds of it (at most $3 s).
shot_until() {
  wait_for "shot $1 && { $2; }" "$3"
}
# The numbers of the last log line that matches the sed expression $1.
last_of() {
  clientlog | sed -n "$1" | tail -1
}

wait_for 'clientlog | grep -q "main game view: start button at"' 120 || fail "no start button"
read -r L T W H CW CH <<< "$(last_of 's/.*main game view: area \(-*[0-9]*\),\(-*[0-9]*\) \([0-9]*\)x\([0-9]*\), hand cards \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4 \5 \6/p')"
[ -n "${CH:-}" ] || fail "the view logged no area"
echo "view area $L,$T ${W}x$H, hand cards ${CW}x$CH"
read -r SX SY <<< "$(last_of 's/.*main game view: start button at \([0-9]*\),\([0-9]*\).*/\1 \2/p')"
[ -n "${SY:-}" ] || fail "the start button's place is not in the log"
# The waiting table, the picture the later ones are checked against: drawn
# (the start button is no flat colour) and settled (two shots alike).
painted() {
  local spread
  spread=$(region waiting $(( SX - 20 )) $(( SY - 10 )) | cut -d' ' -f2)
  [ "$spread" != 0 ] && [ -f "$shots/waiting-before.png" ] &&
    cmp -s <(convert "$shots/waiting.png" rgb:-) <(convert "$shots/waiting-before.png" rgb:-)
}
shot_until waiting 'painted || { cp "$shots/waiting.png" "$shots/waiting-before.png"; false; }' 60 ||
  fail "the waiting table was not drawn"
rm -f "$shots/waiting-before.png"
click "$SX" "$SY"
wait_for 'serverlog | grep -q "hand started"' 60 || fail "no hand started"
# The deal (41 rounds of 60 ms), then the request that it is over; the own
# hand's cards stand 48 px above the area's bottom.
wait_for 'serverlog | grep -q "request 229510"' 60 || fail "the deal did not end"
shot_until dealt 'differs waiting dealt $(( L + W / 2 - 20 )) $(( T + H - 48 - CH / 2 ))' 30 ||
  fail "no cards at the own hand's place after the deal"

# Hint and throw (or a card and throw when leading) at each own turn until
# one throw of the own seat went out (a hint with nothing that beats
# passes); then auto-play.
own_turns() { clientlog | grep -c "main game view: own turn"; }
throws() { serverlog | grep -c "request 221080"; }
passes() { serverlog | grep -c "request 223000"; }
turns_seen=0
thrown=0
end=$((SECONDS + 240))
while [ "$thrown" = 0 ] && [ $SECONDS -lt $end ]; do
  wait_for '[ "$(own_turns)" -gt "$turns_seen" ]' $(( end - SECONDS )) || break
  turns_seen=$(own_turns)
  line=$(clientlog | grep "main game view: own turn" | tail -1)
  read -r TX TY HX HY CX CY <<< "$(echo "$line" | sed -n 's/.*throw at \([0-9-]*\),\([0-9-]*\), hint at \([0-9-]*\),\([0-9-]*\), card at \([0-9-]*\),\([0-9-]*\).*/\1 \2 \3 \4 \5 \6/p')"
  [ -n "${CY:-}" ] || fail "an own turn without the buttons' places: $line"
  before_throws=$(throws)
  before_passes=$(passes)
  if echo "$line" | grep -q "leads"; then
    click "$CX" "$CY"
  else
    click "$HX" "$HY"
  fi
  click "$TX" "$TY"
  # The turn ends with a throw or a pass at the server.
  wait_for '[ "$(throws)" -gt "$before_throws" ] || [ "$(passes)" -gt "$before_passes" ]' 30 ||
    fail "the own turn sent neither a throw nor a pass: $line"
  [ "$(throws)" -gt "$before_throws" ] && thrown=1
done
[ "$thrown" = 1 ] || fail "no throw of the own seat went out"
# The information box in the area's corner, its label at (10, 10) inside
# the box, itself 10 px into the area.
shot_until playing 'differs waiting playing $(( L + 20 )) $(( T + 20 ))' 30 ||
  fail "no information box in the area's corner during play"
# While the cards are out the phrase menu opens from the voice button
# (72 x 28 at R - 37, B - 75), its right edge on the button's and its
# bottom 8 px above it (200 x 222); the same button closes it again.
VX=$(( L + W - 37 )); VY=$(( T + H - 75 ))
MX=$(( VX + 36 - 100 - 20 )); MY=$(( VY - 14 - 8 - 111 - 10 ))
shot phrases-closed || fail "screenshot phrases-closed"
click "$VX" "$VY"
shot_until phrases-open 'differs phrases-closed phrases-open $MX $MY' 30 ||
  fail "no phrase menu above the voice button"
click "$VX" "$VY"
# The auto-play button, at the area's lower right.
click $(( L + W - 101 )) $(( T + H - 17 ))
wait_for 'serverlog | grep -q "hand over"' 600 || fail "the hand did not end"
wait_for 'clientlog | grep -q "score area: box dropped to"' 60 || fail "no result box"
read -r BX BY OK <<< "$(last_of 's/.*score area: box dropped to \([0-9]*\),\([0-9]*\), OK button at +0,+\([0-9]*\) from its centre.*/\1 \2 \3/p')"
[ -n "${OK:-}" ] || fail "the result box's place and its OK button's are not in the log"
# The result box at the area's centre, with its OK button.
shot_until result 'differs waiting result $(( BX - 20 )) $(( BY - 60 )) &&
                   differs waiting result $(( BX - 20 )) $(( BY + OK - 10 ))' 30 ||
  fail "no result box with its OK button at the area's centre"
# The share button stands 210 px right of the box's centre, 32 px above
# its bottom (the OK: 31 px above it).
click $(( BX + 210 )) $(( BY + OK - 1 ))
wait_for 'grep -q "POST /img/upload?gameid=470&type=1 200" "$work/web.log" 2>/dev/null' 60 ||
  fail "the share uploaded nothing: $(cat "$work/web.log" 2>/dev/null)"
upload=$(head -1 "$work/web/img/uploads.txt" 2>/dev/null)
echo "uploaded: $upload"
# The picture is the result box: the box's size (the skin's 520 x 320).
echo "$upload" | grep -q "_hwmb_500.jpg [0-9]* 520x320 " || fail "the upload is not the result box's picture"
wait_for 'grep -q "cgi_qzshare_onekey" "$work/bin/caught.txt" 2>/dev/null' 60 || fail "no share page opened"
grep -q "pics=http://127.0.0.1:$webport/img/1_hwmb_500.jpg|" "$work/bin/caught.txt" ||
  fail "the share page has not the uploaded picture: $(cat "$work/bin/caught.txt")"
# The OK closes the box and the start button comes back. A press the
# program did not take leaves the box on the screen (a window that opens
# beside the program, as the share's page, can take the focus between the
# pointer's move and the press: the table then forgets the button under
# the pointer), so OK is pressed again while the box is shown.
starts=$(clientlog | grep -c "main game view: start button at")
start_shown() { [ "$(clientlog | grep -c "main game view: start button at")" -gt "$starts" ]; }
shot box-shown || fail "screenshot box-shown"
box_shown() { shot closing && ! differs box-shown closing $(( BX - 20 )) $(( BY - 60 )); }
presses=0
end=$((SECONDS + 120))
until start_shown; do
  [ $SECONDS -lt $end ] || fail "closing the result box showed no start button (OK pressed $presses times)"
  if [ "$presses" = 0 ] || box_shown; then
    click "$BX" $(( BY + OK ))
    presses=$((presses + 1))
  fi
  wait_for start_shown 15 || true
done
[ "$presses" = 1 ] || echo "the result box's OK was pressed $presses times"
rm -f "$shots/box-shown.png" "$shots/closing.png"

# The server accepted every request of the client; throws and passes went
# out; no resource was missing.
if serverlog | grep -E "refused|dropped|unknown request"; then fail "the server refused a request"; fi
echo "requests: $(throws) throws, $(passes) passes"
if grep -a "does not exists!" "$work"/bin/GameRun.log 2>/dev/null; then fail "a resource was missing"; fi
if grep -a "bass.dll is not there" "$work"/bin/Game*.log; then fail "no sound library"; fi
# The hand's end saved its recording in the hall's replays folder.
wait_for 'find "$work/hall/replays" -name "*.zqrep" -size +0 2>/dev/null | grep -q .' 60 ||
  fail "the client saved no recording of the hand"
echo "recorded: $(find "$work/hall/replays" -name '*.zqrep' | head -1)"
echo "a whole hand was played"
exit 0
