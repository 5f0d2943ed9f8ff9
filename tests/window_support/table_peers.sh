# Sourced by the scripts of the tests that play at a live table under Wine
# (tests/game_hand/whole_hand.sh, tests/table_safebox_window/safebox_window.sh)
# and by the client system fixture (tests/client_system/system.sh): the
# native stand-ins started on free loopback ports, a run folder with the
# client's skins and the stand-in hall, the hall started on a desktop of the
# test's own. The caller defines fail MESSAGE (it ends the script).
#
#   table_need NATIVE_BUILD PATH     NATIVE_BUILD/PATH, a native program
#                                    (peers/server/hwmb-server ...), built
#                                    when missing
#   table_port OUT_FILE              the port a stand-in printed there
#                                    ("listening N"); fails after 10 s
#   table_start NAME PROGRAM ARGS... starts a stand-in with its output in
#                                    $table_work/NAME.out; sets table_port_of_last
#   table_prepare WORK WIN_BUILD     a fresh run folder WORK: bin\ with the
#                                    audio library, the key file and the
#                                    skins, hall\ with the hall, its key
#                                    file and its shared folders; what
#                                    table_start starts from here on ends
#                                    with the script
#   table_desktop WIN_BUILD          Wine on a desktop of the test's own
#   table_start_hall PORT CLIENT INI_LINES
#                                    the hall's ZazaZuro.ini (its [Hall]
#                                    section: the server, the client to
#                                    start, then INI_LINES, each "Key=value")
#                                    and the hall started

table_pids=()
table_work=""

table_cleanup() {
  local p
  for p in "${table_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if declare -F qef_wine_desktop_free >/dev/null; then qef_wine_desktop_free; fi
}

table_need() {
  local native="$1" path="$2"
  if [ ! -x "$native/$path" ]; then
    local src
    src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
    (cd "$src" && cmake --preset native >/dev/null &&
      cmake --build "$native" --target "$(basename "$path")" -j2 >/dev/null) || return 1
  fi
  echo "$native/$path"
}

table_port() {
  local out="$1" p
  for _ in $(seq 1 200); do
    p=$(sed -n 's/^listening \([0-9]*\)$/\1/p' "$out" 2>/dev/null)
    if [ -n "$p" ]; then echo "$p"; return 0; fi
    sleep 0.05
  done
  return 1
}

table_start() {
  local name="$1"
  shift
  "$@" > "$table_work/$name.out" 2>&1 &
  table_pids+=($!)
  table_port_of_last=$(table_port "$table_work/$name.out") ||
    fail "$name did not listen: $(cat "$table_work/$name.out")"
}

table_prepare() {
  local work="$1" build="$2"
  table_work="$work"
  trap table_cleanup EXIT
  rm -rf "$work"
  mkdir -p "$work/data" "$work/bin/skins" "$work/bin/temp" "$work/hall" || fail "no run folder"
  cp "$build/bin/bass.dll" "$work/bin/" || fail "no audio library"
  cp "$build/bin/qefkeys.ini" "$work/bin/" || fail "no key file"
  # The loose files too: skin.ini gives the title's and the lists' colours.
  cp "$build"/bin/skins/*.kjr "$build"/bin/skins/*.bmp "$build/bin/skins/skin.ini" "$work/bin/skins/" ||
    fail "no skin"
  cp "$build/hall/hall.exe" "$build/hall/qefkeys.ini" "$work/hall/" || fail "no hall program"
  if [ -d "$build/hall/Share" ]; then cp -r "$build/hall/Share" "$work/hall/"; fi
}

table_desktop() {
  local build="$1"
  source "$(dirname "${BASH_SOURCE[0]}")/../../tools/wine-env.sh"
  qef_wine_desktop "$build/wineprefix"
}

table_start_hall() {
  local port="$1" client="$2" client_win line
  shift 2
  client_win=$(winepath -w "$client")
  {
    printf '[Hall]\r\nServer=127.0.0.1\r\nPort=%s\r\n' "$port"
    for line in "$@"; do printf '%s\r\n' "$line"; done
    printf 'StartClient=1\r\nClient=%s\r\n' "$client_win"
  } | iconv -f UTF-8 -t GBK > "$table_work/hall/ZazaZuro.ini"
  (cd "$table_work/hall" && exec wine "$table_work/hall/hall.exe" > "$table_work/hall.out" 2>&1) &
  table_pids+=($!)
}
