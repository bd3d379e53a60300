#!/usr/bin/env bash
# Regenerates the format fixtures in formats/ with ImageMagick from patterns that the tests
# compute themselves (see PatternColour in PictureCodecTest.cpp). Run from this folder.
set -euo pipefail
out=formats
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp" <<'PY'
import sys
d = sys.argv[1]
W, H = 37, 23
def colour(x, y): return ((x * 7) % 256, (y * 11) % 256, (x * y) % 256)
def pal16(x, y): return ((x // 5) % 4 * 85, (y // 6) % 4 * 85, 0)
def pal64(x, y): return ((x // 5) % 4 * 85, (y // 6) % 4 * 85, (x + y) // 4 % 4 * 85)
def grey(x, y): return (x * 7 + y * 3) % 256
def mono(x, y): return 255 if (x // 3 + y // 2) % 2 else 0
def alpha(x, y): return (x * 13 + y * 5) % 256
def ppm(name, f):
    with open(f"{d}/{name}.ppm", "wb") as o:
        o.write(b"P6 %d %d 255\n" % (W, H))
        o.write(bytes(c for y in range(H) for x in range(W) for c in f(x, y)))
def pgm(name, f):
    with open(f"{d}/{name}.pgm", "wb") as o:
        o.write(b"P5 %d %d 255\n" % (W, H))
        o.write(bytes(f(x, y) for y in range(H) for x in range(W)))
ppm("colour", colour)
ppm("pal16", pal16)
ppm("pal64", pal64)
pgm("grey", grey)
pgm("mono", mono)
with open(f"{d}/rgba.pam", "wb") as o:
    o.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (W, H))
    o.write(bytes(c for y in range(H) for x in range(W) for c in colour(x, y) + (alpha(x, y),)))
PY
c() { convert "$@"; }
D="-density 150 -units PixelsPerInch"
c "$tmp/colour.ppm" $D BMP3:$out/bmp_24.bmp
c "$tmp/rgba.pam" $D BMP:$out/bmp_32_alpha.bmp
c "$tmp/pal64.ppm" $D -type Palette -compress None BMP3:$out/bmp_pal8.bmp
c "$tmp/pal16.ppm" $D -type Palette -colors 16 -define bmp:format=bmp3 -depth 4 BMP3:$out/bmp_pal4.bmp
c "$tmp/mono.pgm" $D -type Bilevel BMP3:$out/bmp_mono.bmp
c "$tmp/pal64.ppm" $D -type Palette -compress RLE BMP3:$out/bmp_rle8.bmp
c "$tmp/colour.ppm" $D -define bmp:subtype=RGB565 BMP:$out/bmp_565.bmp
c "$tmp/colour.ppm" $D PNG24:$out/png_rgb.png
c "$tmp/colour.ppm" $D -depth 16 PNG48:$out/png_rgb16.png
c "$tmp/rgba.pam" $D PNG32:$out/png_rgba.png
c "$tmp/rgba.pam" $D -interlace PNG PNG32:$out/png_rgba_interlaced.png
c "$tmp/colour.ppm" $D -interlace PNG PNG24:$out/png_rgb_interlaced.png
c "$tmp/pal64.ppm" $D PNG8:$out/png_pal.png
c "$tmp/grey.pgm" $D -define png:color-type=0 -define png:bit-depth=8 $out/png_grey8.png
c "$tmp/grey.pgm" $D -define png:color-type=0 -define png:bit-depth=16 $out/png_grey16.png
c "$tmp/mono.pgm" $D -define png:color-type=0 -define png:bit-depth=1 $out/png_mono.png
c "$tmp/colour.ppm" $D -quality 95 $out/jpeg_colour.jpg
c "$tmp/colour.ppm" $D -quality 95 -interlace JPEG $out/jpeg_progressive.jpg
c "$tmp/grey.pgm" $D -quality 95 $out/jpeg_grey.jpg
c "$tmp/colour.ppm" $D -quality 95 -colorspace CMYK $out/jpeg_cmyk.jpg
c "$tmp/colour.ppm" $D -compress None $out/tiff_none.tif
c "$tmp/colour.ppm" $D -compress LZW $out/tiff_lzw.tif
c "$tmp/colour.ppm" $D -compress Zip $out/tiff_zip.tif
c "$tmp/colour.ppm" $D -compress RLE $out/tiff_packbits.tif
c "$tmp/colour.ppm" $D -compress JPEG -quality 95 $out/tiff_jpeg.tif
c "$tmp/colour.ppm" $D -compress LZW -define tiff:tile-geometry=16x16 $out/tiff_tiled.tif
c "$tmp/rgba.pam" $D -compress LZW $out/tiff_rgba.tif
c "$tmp/grey.pgm" $D -depth 16 -compress Zip $out/tiff_grey16.tif
c "$tmp/grey.pgm" $D -compress LZW -define tiff:tile-geometry=16x16 $out/tiff_grey8_tiled.tif
c "$tmp/pal64.ppm" $D -type Palette -compress LZW $out/tiff_pal8.tif
c "$tmp/pal16.ppm" $D -type Palette -compress RLE $out/tiff_pal4.tif
c "$tmp/mono.pgm" $D -type Bilevel -compress Fax $out/tiff_g3.tif
c "$tmp/mono.pgm" $D -type Bilevel -compress Group4 $out/tiff_g4.tif
c "$tmp/mono.pgm" $D -type Bilevel -compress Group4 -define tiff:tile-geometry=16x16 $out/tiff_g4_tiled.tif
# A top-down bitmap: the 24-bit one with its rows reversed and a negative height.
python3 - $out/bmp_24.bmp $out/bmp_topdown.bmp <<'PY'
import struct, sys
b = bytearray(open(sys.argv[1], "rb").read())
off = struct.unpack_from("<I", b, 10)[0]
w, h = struct.unpack_from("<ii", b, 18)
stride = (w * 3 + 3) // 4 * 4
rows = [b[off + i * stride: off + (i + 1) * stride] for i in range(h)]
struct.pack_into("<i", b, 22, -h)
b[off:off + stride * h] = b"".join(reversed(rows))
open(sys.argv[2], "wb").write(b)
PY
