#!/bin/sh
# screens_sheet.sh TESTS_DIR OUT.png ALLOWED: every PNG the window tests
# wrote under TESTS_DIR (one folder per test area) on one sheet, each named
# under it by its folder and file, in name order; then the reviews of those
# screens (each engine window's own reading of its scene, "<png>.review.txt"
# beside the shot) in one list, TESTS_DIR/screens-review.txt. It fails when
# a review names a fault of text (contrast, overlap, under, across) that
# no line of ALLOWED allows; the faults a screen still in motion shows
# (stale, unpainted, cut, clash: the review is taken just after the shot,
# and a card or a box on its way differs between the two) are listed and
# counted but do not fail it. A line of ALLOWED is "SCREEN<tab>FAULT", two
# extended regular expressions, the first matched against the screen's
# name ("client_system/panel-chat"), the second against the fault; "#"
# starts a comment line.
set -eu
tests=$1
out=$2
allowed=$3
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

list="$tests/screens-review.txt"
patterns="$list.allowed"
reviewed=0 unreviewed=0 faults=0 moving=0
: > "$list.part"
for f in $shots; do
  name="$(basename "$(dirname "$f")")/$(basename "$f" .png)"
  review="$f.review.txt"
  # A review is written just after its shot; none, or one older than the
  # shot, is no review of it (the desktop, a system box, a test that no
  # longer asks).
  if [ ! -f "$review" ] || [ "$(stat -c %Y "$review")" -lt "$(( $(stat -c %Y "$f") - 5 ))" ]; then
    echo "$name: not reviewed" >> "$list.part"
    unreviewed=$((unreviewed + 1))
    continue
  fi
  reviewed=$((reviewed + 1))
  # The faults allowed on this screen.
  grep -v -e '^#' -e '^[[:space:]]*$' "$allowed" |
    while IFS="$(printf '\t')" read -r screen fault; do
      if printf '%s\n' "$name" | grep -q -E -e "$screen"; then printf '%s\n' "$fault"; fi
    done > "$patterns"
  # The program writes its texts in GBK.
  lines=$(iconv -f GBK -t UTF-8 -c "$review")
  if [ -s "$patterns" ]; then
    left=$(printf '%s\n' "$lines" | grep -v -E -f "$patterns" || true)
  else
    left=$lines
  fi
  kept=$(( $(printf '%s' "$lines" | grep -c '' || true) - $(printf '%s' "$left" | grep -c '' || true) ))
  if [ -z "$left" ]; then
    if [ "$kept" -gt 0 ]; then echo "$name: clean ($kept allowed)"; else echo "$name: clean"; fi >> "$list.part"
  else
    echo "$name:" >> "$list.part"
    printf '%s\n' "$left" | sed 's/^/  /' >> "$list.part"
    faults=$((faults + $(printf '%s\n' "$left" | grep -c -E '^(contrast|overlap|under|across):' || true)))
    moving=$((moving + $(printf '%s\n' "$left" | grep -c -v -E '^(contrast|overlap|under|across):' || true)))
  fi
done
mv "$list.part" "$list"
rm -f "$patterns"
echo "screens review: $reviewed screens reviewed, $unreviewed not; not allowed: $faults faults of text, $moving of motion; in $list"
[ "$faults" -eq 0 ] || { grep -v ': clean\|: not reviewed' "$list" >&2; exit 1; }
