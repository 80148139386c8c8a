#!/usr/bin/env bash
# fontpeek-icon draws the icon at each size asked: the 16x16 picture, scaled by whole pixels and
# centred on its cyan ground, with the letters in white; and it refuses what it cannot draw.
#   icon_test.sh FONTPEEK_ICON SOURCE_DIR
set -u
icon=$(realpath "$1") source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$icon" "$source/font16rus" "$work/icons" 16 24 32 256 || fail "status $? for a good run"
png() { echo "$work/icons/$1x$1/apps/fontpeek.png"; }
for size in 16 24 32 256; do
  [ "$(identify -format '%wx%h' "$(png $size)")" = "${size}x$size" ] || fail "no ${size}x$size icon"
done
colours=$(convert "$(png 16)" -format '%c' histogram:info: | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' ')
[ "$colours" = "#00AAAA #FFFFFF " ] || fail "the 16x16 icon's colours are $colours"
same() {  # same A B: the two pictures are equal pixel for pixel
  [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}
convert "$(png 16)" -scale 200% "$work/twice.png"
same "$work/twice.png" "$(png 32)" || fail "32x32 is not the 16x16 picture scaled by 2"
convert "$(png 16)" -scale 1600% "$work/sixteen.png"
same "$work/sixteen.png" "$(png 256)" || fail "256x256 is not the 16x16 picture scaled by 16"
convert "$(png 16)" -bordercolor '#00AAAA' -border 4 "$work/framed.png"
same "$work/framed.png" "$(png 24)" || fail "24x24 is not the 16x16 picture centred on the ground"
# The letters sit in the middle: as many ground columns left as right, rows above as below.
trim=$(convert "$(png 16)" -fuzz 0 -trim -format '%w %h %X %Y' info: | tr -d '+')
read -r w h x y <<<"$trim"
[ $((16 - w - x - x)) -ge 0 ] && [ $((16 - w - x - x)) -le 1 ] &&
  [ $((16 - h - y - y)) -ge 0 ] && [ $((16 - h - y - y)) -le 1 ] || fail "letters not centred: $trim"

refuse() {  # refuse WHAT ARGS...: status 1 and one line on stderr
  local what=$1
  shift
  "$icon" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq 1 ] || fail "$what: status $status"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^fontpeek-icon: ' "$work/err" ||
    fail "$what: stderr is $(cat "$work/err")"
}
refuse "no size" "$source/font16rus" "$work/x"
refuse "not a font file" "$source/README.md" "$work/x" 16
refuse "an 8x8 font" "$source/fonts/cp866-8x8.fnt" "$work/x" 16
refuse "a size too small" "$source/font16rus" "$work/x" 8
refuse "a size that is no number" "$source/font16rus" "$work/x" 16px
: >"$work/file"
refuse "a folder that cannot be made" "$source/font16rus" "$work/file" 16
echo "icon: every size drawn from the glyphs, refusals clean"
