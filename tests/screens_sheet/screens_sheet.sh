#!/bin/sh
# screens_sheet.sh TESTS_DIR OUT.png: every PNG the window tests wrote under
# TESTS_DIR (one folder per test area) on one sheet, each named under it
# by its folder and file, in name order.
set -eu
tests=$1
out=$2
shots=$(find "$tests" -mindepth 2 -maxdepth 2 -name '*.png' | sort)
if [ -z "$shots" ]; then
  echo "screens sheet: no screenshots under $tests" >&2
  exit 1
fi
tmp="$out.part.png"
# Labels are the area and the file name (ASCII); the font is a Debian
# package (fonts-wqy-microhei), named so that no default font is looked for.
font=$(fc-match -f '%{file}' 'WenQuanYi Micro Hei' 2>/dev/null || true)
set --
for f in $shots; do
  set -- "$@" -label "$(basename "$(dirname "$f")")/$(basename "$f" .png)" "$f"
done
montage ${font:+-font "$font"} -pointsize 14 -background '#2b2b2b' -fill '#f0f0f0' \
  -tile 5x -geometry 480x384+8+8 "$@" "$tmp"
mv "$tmp" "$out"
echo "screens sheet: $(echo "$shots" | wc -l) screens in $out"
