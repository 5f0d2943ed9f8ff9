#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need, when any is
# missing, and the zh_CN.UTF-8 locale that gives Wine the GBK code page.
# Quiet when everything is already there.
set -euo pipefail

packages=(
  cmake g++ clang libclang-rt-14-dev googletest libgtest-dev libbenchmark-dev
  zlib1g-dev libssl-dev libsqlite3-dev libstb-dev
  g++-mingw-w64-x86-64 libz-mingw-w64-dev
  wine wine64 xvfb xauth xdotool x11-apps imagemagick fonts-wqy-microhei
  locales microsocks dante-server tinyproxy
  libcpp-httplib-dev python3-pyftpdlib librsvg2-bin sox espeak-ng vorbis-tools
  libjpeg62-turbo-dev
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  # The proxies are started by the tests on their own ports; the packaged
  # services are not wanted.
  for svc in danted tinyproxy; do
    if command -v systemctl >/dev/null 2>&1; then
      systemctl disable --now "$svc" >/dev/null 2>&1 || true
    fi
    service "$svc" stop >/dev/null 2>&1 || true
  done
fi

if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  echo "generating locale zh_CN.UTF-8"
  if [ -f /etc/locale.gen ] && grep -q '^# *zh_CN.UTF-8 UTF-8' /etc/locale.gen; then
    sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  elif ! grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
  fi
  locale-gen >/dev/null
fi
