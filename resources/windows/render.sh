#!/bin/sh
# Renders the committed pictures of the Windows resources from the same sources as the Qt
# build's: the icon's small sizes and the glyphs from the PNGs that ../render-images.sh
# makes (run that first when an SVG changed), the 256 px icon from the scalable SVG.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert. The output is the same
# byte for byte on every run: no dates, no names of the machine.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One icon file with every size: 16, 24 and 32 px drawn on their own pixel grids, 48 and
# 256 px from the scalable icon. ImageMagick stores the 256 px size as PNG, the others as
# 32-bit bitmaps, as Windows expects them.
rsvg-convert -w 256 -h 256 ../icons/zorvane.svg | convert - -strip "PNG32:$work/zorvane-256.png"
convert ../icons/zorvane-16.png ../icons/zorvane-24.png ../icons/zorvane-32.png ../icons/zorvane-48.png \
    "$work/zorvane-256.png" -strip zorvane.ico

# The glyphs as 32-bit bitmaps with straight (not premultiplied) alpha: #333333 wherever a
# pixel shows, and all zero where it is fully transparent. The 26 px ones (96 dots per inch)
# from the Qt build's PNGs; for 120, 144 and 192 dots per inch each is drawn again from its
# SVG at 33, 39 and 52 px, the way ../render-images.sh draws the PNGs, so that no density
# gets a stretched picture.
bitmap() {
    convert "$1" -background black -alpha background -define bmp3:alpha=true "BMP3:$2"
}
for png in ../glyphs/*.png; do
    name=$(basename "$png" .png)
    bitmap "$png" "glyph-$name.bmp"
    for size in 33 39 52; do
        rsvg-convert -w "$size" -h "$size" "../glyphs/$name.svg" \
            | convert - -channel RGB -fx 0.2 +channel -strip "PNG32:$work/$name-$size.png"
        bitmap "$work/$name-$size.png" "glyph-$name-$size.bmp"
    done
done
