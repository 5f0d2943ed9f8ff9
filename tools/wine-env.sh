#!/usr/bin/env bash
# Sourced by the scripts that run Windows programs. Provides:
#   qef_wine_setup <prefix>  - exports the Wine environment for <prefix>,
#                              starts Xvfb when DISPLAY is unset and creates
#                              the prefix on first use (about 20 s).
#   qef_wine_keepalive       - keeps the Wine server of the prefix running
#   qef_wine_desktop <prefix> - for a window test: takes one of the desktops
#                              of <prefix> (see below) and sets it up
#   qef_wine_desktops <prefix> - sets up all desktops of <prefix> at once
#   qef_wine_stop            - stops that Wine server and our Xvfb, and those
#                              of the prefix's desktops
# Safe to call from several processes at once (a lock guards the set-up).
#
# A desktop is a prefix of its own beside the build's (<prefix>-deskN, N
# from 1 to QEF_DESKTOPS, default 4), with its own Xvfb display and its own
# Wine server: a Wine server keeps one pointer position and one foreground
# window for all of its programs, so window tests that run side by side
# need a server each. A test holds its desktop from qef_wine_desktop until
# the shell that called it ends; a desktop whose holder has ended is free.

qef_wine_setup() {
  local prefix="$1"
  mkdir -p "$(dirname "$prefix")"
  export WINEPREFIX="$prefix"
  export WINEDEBUG="${WINEDEBUG:--all}"
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree=d;mshtml=d}"
  export LANG=zh_CN.UTF-8
  export LC_ALL=zh_CN.UTF-8
  local lock="$prefix.lock"
  (
    flock 9
    if [ -z "${DISPLAY:-}" ]; then
      local dfile="$prefix.display"
      local d=""
      if [ -f "$dfile" ]; then
        d=$(cat "$dfile")
        if ! xdpyinfo_ok ":$d"; then d=""; fi
      fi
      if [ -z "$d" ]; then
        # Xvfb picks a free display itself and names it once it listens:
        # set-ups running at once (of this build's desktops or of other
        # builds) never take the same one.
        rm -f "$dfile.new"
        Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 8>"$dfile.new" 9>&- &
        echo $! > "$prefix.xvfb.pid"
        local i
        for i in $(seq 1 300); do
          [ -s "$dfile.new" ] && break
          sleep 0.1
        done
        d=$(tr -dc 0-9 < "$dfile.new")
        rm -f "$dfile.new"
        echo "$d" > "$dfile"
      fi
    fi
    local fresh=0
    if [ ! -f "$prefix/system.reg" ]; then
      local disp="${DISPLAY:-:$(cat "$prefix.display")}"
      DISPLAY="$disp" wineboot -i >/dev/null 2>&1 9>&- || true
      fresh=1
    fi
    # The program asks for the usual Chinese system faces (宋体, 黑体 and the
    # rounded 幼圆 of the rich text); the machine has WenQuanYi Micro Hei,
    # whose Mono face keeps Latin letters half as wide as Chinese ones, as
    # the text layout expects of those faces. The marker names the face
    # list, so a prefix made before a face was added gets it too.
    local faces="宋体 SimSun 新宋体 NSimSun 黑体 SimHei 幼圆 YouYuan"
    local marker="$prefix/qef-font-substitutes"
    if [ "$(cat "$marker" 2>/dev/null)" != "$faces" ]; then
      local disp="${DISPLAY:-:$(cat "$prefix.display")}"
      local face
      for face in $faces; do
        DISPLAY="$disp" wine reg add \
          'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
          /v "$face" /t REG_SZ /d 'WenQuanYi Micro Hei Mono' /f \
          >/dev/null 2>&1 9>&- || true
      done
      # A new prefix's server is waited for so the registry is on disk; an
      # older prefix's server may be kept alive by a test run, and later
      # processes see the values through it at once.
      if [ "$fresh" = 1 ]; then
        DISPLAY="$disp" wineserver -w >/dev/null 2>&1 9>&- || true
      fi
      echo "$faces" > "$marker"
    fi
  ) 9>"$lock"
  if [ -z "${DISPLAY:-}" ]; then
    export DISPLAY=":$(cat "$prefix.display")"
  fi
}

xdpyinfo_ok() {
  local n="${1#:}"
  [ -e "/tmp/.X11-unix/X$n" ] && [ -f "$WINEPREFIX.xvfb.pid" ] \
    && kill -0 "$(cat "$WINEPREFIX.xvfb.pid")" 2>/dev/null
}

qef_wine_keepalive() {
  wineserver -p >/dev/null 2>&1 9>&- || true
}

# The holder of a desktop: a process id with its start time (ids come
# again).
qef_process_mark() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  echo "$1 $(echo "$stat" | cut -d' ' -f20)"
}

qef_wine_desktop() {
  local base="$1" slot
  slot=$(qef_desktop_take "$base" "${QEF_DESKTOPS:-4}" $$)
  QEF_DESKTOP_HOLDER="$base-desk$slot.holder"
  qef_wine_desktop_setup "$base" "$base-desk$slot"
}

# The number of a desktop of <base> that was free, now held by the process
# <holder>; waits while all <count> are held.
qef_desktop_take() {
  local base="$1" count="$2" me slot=""
  me=$(qef_process_mark "$3")
  while [ -z "$slot" ]; do
    slot=$(
      {
        flock 9
        for i in $(seq 1 "$count"); do
          holder="$base-desk$i.holder"
          if [ -f "$holder" ]; then
            read -r pid start < "$holder"
            [ "$(qef_process_mark "$pid")" = "$pid $start" ] && continue
          fi
          echo "$me" > "$holder"
          echo "$i"
          break
        done
      } 9>"$base.desktops.lock"
    )
    # Every desktop is taken (more window tests at once than desktops):
    # the next one that ends frees one.
    [ -n "$slot" ] || sleep 0.2
  done
  echo "$slot"
}

# A desktop's prefix is made from the build's own: hard links to its files
# (Wine's libraries, fonts: most of its size), real copies of the files that
# Wine rewrites in place (its .ini files; the registry is written to a new
# file and renamed).
qef_wine_desktop_setup() {
  local base="$1" desk="$2"
  if [ ! -f "$desk/system.reg" ]; then
    ( qef_wine_setup "$base" )
    (
      flock 9
      if [ ! -f "$desk/system.reg" ]; then
        rm -rf "$desk"
        cp -al "$base" "$desk.part" &&
          find "$desk.part" -type f \( -name '*.ini' -o -name '*.reg' \) \
            -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} + &&
          mv "$desk.part" "$desk"
      fi
    ) 9>"$desk.lock"
  fi
  unset DISPLAY
  qef_wine_setup "$desk"
  qef_wine_keepalive
  # Wine's services start with the first program of a server and outlive
  # it, holding its output: started here with none, they never hold a
  # test's (a test's script runs winepath and the hall on its own).
  wineboot >/dev/null 2>&1 </dev/null 9>&- || true
}

# Frees the desktop the shell holds (a desktop is free anyway once its
# holder has ended).
qef_wine_desktop_free() {
  if [ -n "${QEF_DESKTOP_HOLDER:-}" ] && [ "$(cat "$QEF_DESKTOP_HOLDER" 2>/dev/null)" = "$(qef_process_mark $$)" ]; then
    rm -f "$QEF_DESKTOP_HOLDER"
  fi
  QEF_DESKTOP_HOLDER=""
}

qef_wine_desktops() {
  local base="$1" i
  for i in $(seq 1 "${QEF_DESKTOPS:-4}"); do
    ( qef_wine_desktop_setup "$base" "$base-desk$i" ) &
  done
  wait
}

qef_wine_stop() {
  local p
  for p in "${WINEPREFIX:-}" "${WINEPREFIX:-/nonexistent}"-desk*; do
    [ -n "$p" ] && [ -d "$p" ] || continue
    WINEPREFIX="$p" wineserver -k >/dev/null 2>&1 || true
    if [ -f "$p.xvfb.pid" ]; then
      kill "$(cat "$p.xvfb.pid")" >/dev/null 2>&1 || true
      rm -f "$p.xvfb.pid" "$p.display"
    fi
  done
}
