#!/usr/bin/env python3
"""The face OrvaneDED.exe carries, against the whole face it was cut from:

    carried_face_test.py WINDOWS_BUILD_DIR

- it has every character of the code page (ORVANE_CODEPAGE of that build),
  the bullet Qt's styles draw for a password and the replacement character;
- each of them is drawn as the whole face draws it: the same outline or
  components, the same hinting instructions, the same advance and side
  bearing, the same kerning against every other kept character;
- it keeps the family name the program asks for, and is far smaller.
"""
import os
import re
import sys

from fontTools.ttLib import TTFont

build = sys.argv[1]
with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
    cache = dict(m.groups() for m in re.finditer(r"^(\w+):\w+=(.*)$", f.read(), re.M))
whole_path = cache["ORVANE_DEJAVU_SANS"]
cut_path = os.path.join(build, "ui", "fonts", "DejaVuSans.ttf")
whole, cut = TTFont(whole_path), TTFont(cut_path)

failures = []
wanted = bytes(range(0x20, 0x100)).decode(cache["ORVANE_CODEPAGE"], "ignore") + "\u25cf\ufffd"
whole_map, cut_map = whole.getBestCmap(), cut.getBestCmap()
kept = []
for ch in wanted:
    if ord(ch) not in whole_map:
        continue
    if ord(ch) not in cut_map:
        failures.append(f"U+{ord(ch):04X} is missing")
    else:
        kept.append(ch)


def shape(font, name):
    """What draws a glyph, without the glyph numbers a cut renumbers."""
    glyph = font["glyf"][name]
    if glyph.isComposite():
        # 0x20 only says whether more components follow.
        parts = tuple((shape(font, c.glyphName), c.x, c.y, getattr(c, "transform", None) and str(c.transform),
                       c.flags & ~0x0020) for c in glyph.components)
        body = ("composite", parts)
    elif glyph.numberOfContours == 0:
        body = ("empty",)
    else:
        body = ("simple", tuple(glyph.coordinates), tuple(glyph.flags), tuple(glyph.endPtsOfContours))
    program = glyph.program.getAssembly() if hasattr(glyph, "program") else None
    return body, tuple(program or ()), font["hmtx"][name]


for ch in kept:
    a, b = whole_map[ord(ch)], cut_map[ord(ch)]
    if shape(whole, a) != shape(cut, b):
        failures.append(f"U+{ord(ch):04X} ({ch}) is drawn differently")


def kerning(font, cmap):
    pairs = {}
    if "kern" in font:
        for table in font["kern"].kernTables:
            pairs.update(table.kernTable)
    return {(l, r): pairs.get((cmap[ord(l)], cmap[ord(r)]), 0) for l in kept for r in kept}


if kerning(whole, whole_map) != kerning(cut, cut_map):
    failures.append("the kerning of the kept characters differs")
for table in ("fpgm", "prep", "cvt ", "gasp"):
    if table in whole and (table not in cut or whole[table].compile(whole) != cut[table].compile(cut)):
        failures.append(f"the {table.strip()} table differs")
if cut["name"].getDebugName(1) != whole["name"].getDebugName(1):
    failures.append(f"the family is {cut['name'].getDebugName(1)!r}, not {whole['name'].getDebugName(1)!r}")
size, whole_size = os.path.getsize(cut_path), os.path.getsize(whole_path)
if size * 4 > whole_size:
    failures.append(f"the cut face is {size} bytes, over a quarter of the whole {whole_size}")

for f in failures:
    print(f"FAIL: {f}", file=sys.stderr)
if failures:
    sys.exit(1)
print(f"ok: {len(kept)} characters, {size} of {whole_size} bytes")
