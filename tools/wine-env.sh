#!/usr/bin/env bash
# Sourced by the scripts that run Windows programs. Provides:
#   qef_wine_setup <prefix>  - exports the Wine environment for <prefix>,
#                              starts Xvfb when DISPLAY is unset and creates
#                              the prefix on first use (about 20 s).
#   qef_wine_keepalive       - keeps the Wine server of the prefix running
#   qef_wine_stop            - stops that Wine server and our Xvfb
# Safe to call from several processes at once (a lock guards the set-up).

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
        d=$(qef_free_display)
        Xvfb ":$d" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 9>&- &
        echo $! > "$prefix.xvfb.pid"
        local i
        for i in $(seq 1 100); do
          [ -e "/tmp/.X11-unix/X$d" ] && break
          sleep 0.1
        done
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

qef_free_display() {
  local d
  for d in $(seq 90 199); do
    if [ ! -e "/tmp/.X11-unix/X$d" ] && [ ! -e "/tmp/.X$d-lock" ]; then
      echo "$d"
      return
    fi
  done
  echo 99
}

qef_wine_keepalive() {
  wineserver -p >/dev/null 2>&1 || true
}

qef_wine_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${WINEPREFIX:-}" ] && [ -f "$WINEPREFIX.xvfb.pid" ]; then
    kill "$(cat "$WINEPREFIX.xvfb.pid")" >/dev/null 2>&1 || true
    rm -f "$WINEPREFIX.xvfb.pid" "$WINEPREFIX.display"
  fi
}
