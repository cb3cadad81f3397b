#!/bin/sh
# Draws the program icon and the two window pictures with ImageMagick.
# The generated files are committed; run this again after changing it.
#   resources/make-pictures.sh
set -eu
cd "$(dirname "$0")"
font=DejaVu-Sans-Bold
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The pictures were first drawn as JPEG and are kept as the very pixels that
# JPEG decodes to, in PNG, which Qt reads without an image format plugin.
as_png() {  # JPEG PNG
    convert "$1" -strip -define png:compression-level=9 -define png:exclude-chunks=all "$2"
}

# The emblem: an orange ring with three script lines inside, on a dark
# rounded square.
convert -size 256x256 xc:none \
    -fill '#1d2b3a' -draw 'roundrectangle 8,8 247,247 40,40' \
    -fill none -stroke '#f29b30' -strokewidth 22 -draw 'circle 128,128 128,38' \
    -stroke none -fill '#e8eef4' \
    -draw 'roundrectangle 88,98 168,110 6,6' \
    -draw 'roundrectangle 88,122 152,134 6,6' \
    -draw 'roundrectangle 88,146 160,158 6,6' \
    -depth 8 -strip icons/orvaneded.png
convert icons/orvaneded.png -define icon:auto-resize=256,48,32,16 icons/orvaneded.ico
# The sizes window managers show; the window icon is sent to the X server in
# every size it has, so the 256 one stays out of it.
for size in 16 32 48 64; do
    convert icons/orvaneded.png -resize ${size}x$size -depth 8 -strip icons/orvaneded-$size.png
done

# About picture, 5820 x 1920 twips: a banner with the emblem and the name.
# Its top right corner, under the window's hidden hot spot, has a spark.
convert -size 388x128 gradient:'#24364a'-'#0f1822' \
    \( icons/orvaneded.png -resize 96x96 \) -geometry +16+16 -composite \
    -font "$font" -fill '#f29b30' -pointsize 34 -annotate +124+62 'OrvaneDED' \
    -font DejaVu-Sans -fill '#c9d6e2' -pointsize 13 -annotate +126+88 'Init scripts for Orvane servers' \
    -fill '#ffe9b8' -draw 'polygon 352,14 356,26 368,30 356,34 352,46 348,34 336,30 348,26' \
    -strip -quality 92 "$tmp/about.jpg"
as_png "$tmp/about.jpg" pictures/about.png

# Credits background, 8445 x 7605 twips: a dark field, the emblem faint in
# the lower right, a few stars; the white labels stand on it.
convert -size 563x507 gradient:'#1b2a3c'-'#070b10' \
    \( icons/orvaneded.png -resize 220x220 -alpha set -channel A -evaluate multiply 0.18 +channel \) \
    -geometry +322+268 -composite \
    -fill '#d9e4ee' \
    -draw 'circle 40,60 41,60' -draw 'circle 96,430 97,430' -draw 'circle 500,40 501,41' \
    -draw 'circle 470,150 471,150' -draw 'circle 60,250 61,251' -draw 'circle 150,140 151,140' \
    -draw 'circle 420,90 420,91' -draw 'circle 30,470 31,470' -draw 'circle 530,250 531,250' \
    -strip -quality 92 "$tmp/credits.jpg"
as_png "$tmp/credits.jpg" pictures/credits.png
