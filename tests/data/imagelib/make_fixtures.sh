#!/usr/bin/env bash
# Regenerates the picture fixtures of the picture-library tests. The pixels come
# from the formulas below, which the tests repeat (tests/render/imagelib/
# PictureFixtures.h), so every decoded pixel can be checked exactly. Needs
# python3 and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
W, H = 13, 9

def r8(x, y): return (x * 40 + y * 7) & 255
def g8(x, y): return (y * 30 + x * 3 + 17) & 255
def b8(x, y): return (x * y * 5 + 3) & 255
def a8(x, y): return (255 - (x + y) * 12) & 255
def low(x, y): return (x * 13 + y * 29 + 5) & 255

def pam(name, w, h, depth, maxval, tupltype, pixel):
    big = maxval > 255
    out = bytearray()
    for y in range(h):
        for x in range(w):
            for v in pixel(x, y):
                out += v.to_bytes(2 if big else 1, 'big')
    head = ('P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL %d\nTUPLTYPE %s\nENDHDR\n'
            % (w, h, depth, maxval, tupltype)).encode()
    open('%s/%s.pam' % (work, name), 'wb').write(head + out)

w16 = lambda v, x, y: v * 256 + low(x, y)
pam('rgba16', W, H, 4, 65535, 'RGB_ALPHA',
    lambda x, y: [w16(r8(x, y), x, y), w16(g8(x, y), x, y), w16(b8(x, y), x, y), w16(a8(x, y), x, y)])
pam('rgba8', W, H, 4, 255, 'RGB_ALPHA', lambda x, y: [r8(x, y), g8(x, y), b8(x, y), a8(x, y)])
pam('grey16', W, H, 1, 65535, 'GRAYSCALE', lambda x, y: [w16(r8(x, y), x, y)])
pam('greyalpha8', W, H, 2, 255, 'GRAYSCALE_ALPHA', lambda x, y: [r8(x, y), a8(x, y)])
pam('rgb8', W, H, 3, 255, 'RGB', lambda x, y: [r8(x, y), g8(x, y), b8(x, y)])

def gif_index(x, y): return (x * 7 + y * 3 + (x * y) % 5) % 16
def gif_rgb(k): return [k * 16, 255 - k * 16, (k * 37) & 255]
pam('indexed', 200, 150, 3, 255, 'RGB', lambda x, y: gif_rgb(gif_index(x, y)))

def palette_rgba(k): return [[0, 0, 0, 0], [255, 0, 0, 255], [0, 255, 0, 255], [10, 20, 30, 255]][k]
pam('palette', W, H, 4, 255, 'RGB_ALPHA', lambda x, y: palette_rgba((x + 2 * y) % 4))

# Grey ramp for the one-component JPEG.
pam('grey8', 16, 8, 1, 255, 'GRAYSCALE', lambda x, y: [x * 16 + y])
PY

convert "$work/rgba16.pam" -define png:bit-depth=16 PNG64:rgba16.png
convert "$work/rgba16.pam" -define png:bit-depth=16 -interlace PNG PNG64:rgba16_interlaced.png
convert "$work/rgba8.pam" -interlace PNG PNG32:rgba8_interlaced.png
convert "$work/grey16.pam" -define png:bit-depth=16 -define png:color-type=0 grey16.png
convert "$work/greyalpha8.pam" -define png:color-type=4 -interlace PNG greyalpha8_interlaced.png
convert "$work/palette.pam" PNG8:palette_trns.png
convert "$work/indexed.pam" compressed.gif
convert "$work/grey8.pam" -quality 90 -type Grayscale grey.jpg
convert "$work/rgb8.pam" -quality 90 -colorspace CMYK cmyk.jpg
convert "$work/rgb8.pam" -define jp2:rate=1.0 picture.jp2
convert "$work/rgb8.pam" -define jp2:rate=1.0 picture.j2k
