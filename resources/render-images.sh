#!/bin/sh
# Renders the committed PNGs from their SVG sources. Needs rsvg-convert (librsvg2-bin) and
# ImageMagick's convert; the build itself only uses the PNGs.
set -eu
cd "$(dirname "$0")"

# Antialiased edges come out of the renderer with colours a step off #333333 (premultiplied
# rounding); the glyphs are one colour, so only the alpha is kept.
for svg in glyphs/*.svg; do
    png="${svg%.svg}.png"
    rsvg-convert -w 26 -h 26 "$svg" | convert - -channel RGB -fx 0.2 +channel -strip "PNG32:$png"
done

# The small icons are drawn on their own pixel grids, the 48 px one comes from the scalable icon.
for size in 16 24 32; do
    rsvg-convert -w "$size" -h "$size" "icons/zorvane-$size.svg" | convert - -strip "PNG32:icons/zorvane-$size.png"
done
rsvg-convert -w 48 -h 48 icons/zorvane.svg | convert - -strip "PNG32:icons/zorvane-48.png"

# Scroll bar arrows, drawn pixel by pixel, and their greyed-out twins.
for svg in styles/arrows/*.svg; do
    png="${svg%.svg}.png"
    rsvg-convert "$svg" | convert - -strip "PNG32:$png"
    sed 's/#4d4945/#aeaaa5/' "$svg" | rsvg-convert | convert - -strip "PNG32:${svg%.svg}-disabled.png"
done

# The Open dialog's tool button icons and the menus' tick, and their greyed-out twins, which
# keep 3:1 on the disabled button's ground.
for svg in styles/dialog/*.svg; do
    png="${svg%.svg}.png"
    rsvg-convert "$svg" | convert - -strip "PNG32:$png"
    sed 's/#45413d/#6f6a64/' "$svg" | rsvg-convert | convert - -strip "PNG32:${svg%.svg}-disabled.png"
done
