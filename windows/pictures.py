"""Pictures for the differential run: reading and writing PPM and PNG, and comparing two
pictures. Pure python3 (zlib only), so it runs wherever the build does.

A picture is (width, height, rgb) with rgb the bytes red, green, blue, top row first.

The comparison, per pair A, B (see compare()):
- size: whether width and height agree. When they do not, the pictures are laid over
  each other at the top-left corner and every pixel of the larger canvas outside the
  common area is a mismatch.
- exact: the share of canvas pixels whose colours are identical.
- tolerant: the share of canvas pixels of A that have, within one pixel's distance (the
  3 x 3 neighbourhood) in B, a pixel whose red, green and blue each differ by at most
  TOLERANCE (24 of 255); taken A in B and B in A, the smaller counts, so missing and
  extra strokes both cost.
- ink: the tolerant share over drawn pixels only (those with a channel below 255 -
  TOLERANCE), both ways, the smaller counts; 100 when neither picture draws anything.
"""
import struct
import zlib

TOLERANCE = 24
RADIUS = 1


# ---------------------------------------------------------------- files
def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while pos < len(data) and data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while pos < len(data) and data[pos:pos + 1] != b"\n":
                pos += 1
            continue
        start = pos
        while pos < len(data) and not data[pos:pos + 1].isspace():
            pos += 1
        if start == pos:
            raise ValueError("%s: truncated PPM header" % path)
        fields.append(data[start:pos])
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError("%s: not an 8-bit binary PPM" % path)
    w, h = int(fields[1]), int(fields[2])
    rgb = data[pos + 1:pos + 1 + w * h * 3]
    if len(rgb) != w * h * 3:
        raise ValueError("%s: PPM pixels end early" % path)
    return w, h, rgb


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def read_png(path):
    """8-bit grey, grey+alpha, RGB, RGBA or palette PNGs, not interlaced; alpha over white."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG" % path)
    pos, ihdr, plte, idat = 8, None, b"", []
    while pos + 8 <= len(data):
        n, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if tag == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif tag == b"PLTE":
            plte = body
        elif tag == b"IDAT":
            idat.append(body)
        elif tag == b"IEND":
            break
    if ihdr is None:
        raise ValueError("%s: PNG without IHDR" % path)
    w, h, depth, ctype, _, _, interlace = ihdr
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(ctype)
    if depth != 8 or interlace or channels is None:
        raise ValueError("%s: only 8-bit, non-interlaced PNGs are read here" % path)
    raw = zlib.decompress(b"".join(idat))
    stride = w * channels
    prev = bytearray(stride)
    out = bytearray()
    for y in range(h):
        base = y * (stride + 1)
        ft, line = raw[base], bytearray(raw[base + 1:base + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            if ft == 1:
                line[i] = (line[i] + left) & 255
            elif ft == 2:
                line[i] = (line[i] + prev[i]) & 255
            elif ft == 3:
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
            elif ft == 4:
                upleft = prev[i - channels] if i >= channels else 0
                line[i] = (line[i] + _paeth(left, prev[i], upleft)) & 255
            elif ft != 0:
                raise ValueError("%s: bad PNG filter %d" % (path, ft))
        prev = line
        if ctype == 2:
            out += line
            continue
        for x in range(w):
            px = line[x * channels:(x + 1) * channels]
            if ctype == 3:
                r, g, b, a = plte[3 * px[0]], plte[3 * px[0] + 1], plte[3 * px[0] + 2], 255
            elif ctype == 0:
                r = g = b = px[0]
                a = 255
            elif ctype == 4:
                r = g = b = px[0]
                a = px[1]
            else:
                r, g, b, a = px
            out += bytes(((c * a + 255 * (255 - a)) // 255) for c in (r, g, b))
    return w, h, bytes(out)


def write_png(path, picture):
    """RGB, 8 bits, each row with the filter that makes it smallest, zlib level 9."""
    w, h, rgb = picture
    stride = w * 3
    rows = []
    prev = bytes(stride)
    for y in range(h):
        line = rgb[y * stride:(y + 1) * stride]
        sub = bytes((line[i] - (line[i - 3] if i >= 3 else 0)) & 255 for i in range(stride))
        up = bytes((line[i] - prev[i]) & 255 for i in range(stride))
        best = min(((0, line), (1, sub), (2, up)), key=lambda c: sum(v if v < 128 else 256 - v for v in c[1]))
        rows.append(bytes((best[0],)) + best[1])
        prev = line

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def read_picture(path):
    with open(path, "rb") as f:
        head = f.read(8)
    return read_png(path) if head.startswith(b"\x89PNG") else read_ppm(path)


# ---------------------------------------------------------------- comparison
def _ink_count(row, tolerance):
    """Pixels of an RGB row with a channel below 255 - tolerance."""
    table = bytes(1 if v < 255 - tolerance else 0 for v in range(256))
    flags = row.translate(table)
    ink = int.from_bytes(flags[0::3], "big") | int.from_bytes(flags[1::3], "big") | int.from_bytes(flags[2::3], "big")
    return bin(ink).count("1")


def _is_ink(r, g, b, tolerance):
    return r < 255 - tolerance or g < 255 - tolerance or b < 255 - tolerance


def _one_way(a, b, tolerance, radius):
    """(hits, ink hits, ink pixels) of A's pixels that find a close pixel in B nearby."""
    wa, ha, pa = a
    wb, hb, pb = b
    offsets = sorted(((dy, dx) for dy in range(-radius, radius + 1) for dx in range(-radius, radius + 1)),
                     key=lambda o: abs(o[0]) + abs(o[1]))
    hits = ink_hits = ink_total = 0
    for y in range(ha):
        row = pa[y * wa * 3:(y + 1) * wa * 3]
        row_ink = _ink_count(row, tolerance)
        ink_total += row_ink
        if y < hb and wa <= wb and row == pb[y * wb * 3:y * wb * 3 + wa * 3]:
            hits += wa
            ink_hits += row_ink
            continue
        for x in range(wa):
            r, g, bl = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            for dy, dx in offsets:
                yy, xx = y + dy, x + dx
                if 0 <= yy < hb and 0 <= xx < wb:
                    i = (yy * wb + xx) * 3
                    if abs(pb[i] - r) <= tolerance and abs(pb[i + 1] - g) <= tolerance and \
                            abs(pb[i + 2] - bl) <= tolerance:
                        hits += 1
                        ink_hits += _is_ink(r, g, bl, tolerance)
                        break
    return hits, ink_hits, ink_total


def compare(a, b, tolerance=TOLERANCE, radius=RADIUS):
    """-> dict with size_match, exact, tolerant, ink (percentages) and both sizes."""
    wa, ha, pa = a
    wb, hb, pb = b
    canvas = max(wa, wb) * max(ha, hb)
    result = {"size_a": (wa, ha), "size_b": (wb, hb), "size_match": (wa, ha) == (wb, hb)}
    if canvas == 0:
        result.update(exact=100.0, tolerant=100.0, ink=100.0)
        return result
    ow, oh = min(wa, wb), min(ha, hb)
    exact = 0
    for y in range(oh):
        ra = pa[y * wa * 3:y * wa * 3 + ow * 3]
        rb = pb[y * wb * 3:y * wb * 3 + ow * 3]
        if ra == rb:
            exact += ow
        else:
            exact += sum(1 for x in range(0, ow * 3, 3) if ra[x:x + 3] == rb[x:x + 3])
    ab, ink_ab, ink_a = _one_way(a, b, tolerance, radius)
    ba, ink_ba, ink_b = _one_way(b, a, tolerance, radius)
    result["exact"] = 100.0 * exact / canvas
    result["tolerant"] = 100.0 * min(ab, ba) / canvas
    result["ink"] = min(100.0 * ink_ab / ink_a if ink_a else 100.0, 100.0 * ink_ba / ink_b if ink_b else 100.0)
    return result
