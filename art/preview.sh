#!/usr/bin/env bash
# Renders the face with every segment lit, at 1x and 2x:
#   /tmp/kelvaro-preview.png      (1x, 456 x 556)
#   /tmp/kelvaro-preview@2x.png   (2x)
#   /tmp/kelvaro-face.png         (plain face, 1x)
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.
set -euo pipefail
ART="$(cd "$(dirname "$0")" && pwd)"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

render() { # key scale -> $TMP/key@scale.png
    local f="$TMP/$1@$2.png"
    [ -f "$f" ] || rsvg-convert -z "$2" "$ART/$1.svg" -o "$f"
    echo "$f"
}

compose() { # scale out
    local s=$1 out=$2 args=()
    place() { # key x y
        args+=( "$(render "$1" "$s")" -geometry "+$(( $2 * s ))+$(( $3 * s ))" -composite )
    }
    place_in() { # key box-x box-y box-w box-h offset-x offset-y (offsets <= 0: icon clipped to the box)
        local key=$1 bx=$2 by=$3 bw=$4 bh=$5 ox=$6 oy=$7 src cut
        src=$(render "$key" "$s")
        cut="$TMP/$key-$bx-$by@$s.png"
        convert "$src" -crop "$(( bw * s ))x$(( bh * s ))+$(( -ox * s ))+$(( -oy * s ))" +repage "$cut"
        args+=( "$cut" -geometry "+$(( bx * s ))+$(( by * s ))" -composite )
    }
    # upper screen
    for x in 163 212 256; do place drop_top "$x" 87; done
    for x in 164 213 257; do for y in 98 113 127; do place drop "$x" "$y"; done; done
    place char3 156 138; place char4 203 138; place char5 248 139
    place_in placas3 156 138 43 44 -6 -11
    place_in placas3 203 138 45 44 -5 -11
    place_in placas3 248 139 46 44 -6 -13
    place legs_left 127 158; place legs_right 290 159
    for x in 144 192 240; do place fire "$x" 160; done
    for x in 288 300 312; do place mark_up "$x" 104; done
    place miss_up 296 120
    place smoke 124 48
    # lower screen
    place char1 166 377; place stream_left 166 397
    place char2 166 373
    place char6 253 373
    place char7 253 377; place stream_right 277 397
    place barrel0 164 408; place barrel1 195 404; place barrel2 227 404; place barrel3 256 408
    place man 161 439; place man_wet 156 432
    place woman 272 440; place woman_wet 270 435
    for x in 276 292 308; do place mark_down "$x" 352; done
    place miss_down 288 368
    # clock 12:59 PM
    place digit_narrow1 154 336; place digit2 160 336; place colon 172 332
    place digit5 178 336; place digit9 189 336; place pm 132 336
    convert "$(render face "$s")" "${args[@]}" "$out"
}

cp "$(render face 1)" /tmp/kelvaro-face.png
compose 1 /tmp/kelvaro-preview.png
compose 2 /tmp/kelvaro-preview@2x.png

# every digit and the AM/PM words side by side, 4x, for a close look
row=()
for k in digit0 digit1 digit2 digit3 digit4 digit5 digit6 digit7 digit8 digit9 digit_narrow1 colon ampm_both am pm icon; do
    row+=( "$(render "$k" 1)" )
done
convert -background '#c3cbb3' "${row[@]}" +append -filter point -resize 400% /tmp/kelvaro-digits.png
echo "wrote /tmp/kelvaro-face.png /tmp/kelvaro-preview.png /tmp/kelvaro-preview@2x.png /tmp/kelvaro-digits.png"
