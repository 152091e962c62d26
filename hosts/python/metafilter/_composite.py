"""render(): the picture on the module's white, on another background colour, or with an
alpha channel where the metafile drew nothing."""

import re

from ._picture import Picture
from ._render import CoverageRows, RgbaRows, load_rgb
from ._source import read_file_object

WHITE, BLACK = 0xFFFFFF, 0x000000


def parse_colour(colour):
    """(r, g, b, alpha) of `colour`: a string by PIL.ImageColor's rules (CSS names,
    '#rgb', '#rrggbb', '#rrggbbaa', 'rgb(...)', 'hsl(...)'), 'none' or 'transparent'
    (alpha 0), or an (r, g, b) or (r, g, b, alpha) tuple of 0-255."""
    if isinstance(colour, str):
        if colour.strip().lower() in ("none", "transparent"):
            return (0, 0, 0, 0)
        try:
            from PIL import ImageColor
        except ImportError:
            raise ValueError(f"colour {colour!r}: colours given by name need Pillow; give an (r, g, b) tuple") from None
        try:
            found = ImageColor.getrgb(colour.strip())
        except ValueError:
            raise ValueError(f"unknown colour {colour!r}: a CSS name, #rrggbb, #rrggbbaa, rgb(r, g, b) or none") from None
        return tuple(found) + (255,) * (4 - len(found))
    if isinstance(colour, (tuple, list)) and len(colour) in (3, 4) and \
            all(isinstance(c, int) and not isinstance(c, bool) and 0 <= c <= 255 for c in colour):
        return tuple(colour) + (255,) * (4 - len(colour))
    raise ValueError(f"a colour is a string (a CSS name, #rrggbb, rgb(...)) or an (r, g, b) tuple, not {colour!r}")


def _solve(w, b):
    """(r, g, b, alpha) of one pixel from its plays onto white and onto black."""
    alpha = 255 - max(0, min(255, max(w[0] - b[0], w[1] - b[1], w[2] - b[2])))
    if alpha == 0:
        return bytes(4)
    return bytes([min(255, (c * 255 + alpha // 2) // alpha) for c in b] + [alpha])


def _coverage(white, black):
    """RGBA from the same picture played onto white and onto black. Where the picture
    drew opaquely both agree; where it drew nothing they differ by 255; in between the
    difference is 255 x (1 - alpha), and the colour is the black play / alpha. A picture
    whose raster operations read the background (inversions, XOR) has no such alpha: its
    pixels where the plays disagree otherwise come out as their nearest fit."""
    count = len(white) // 3
    out = bytearray(4 * count)
    out[0::4], out[1::4], out[2::4] = black[0::3], black[1::3], black[2::3]
    out[3::4] = b"\xff" * count  # opaque, as where both plays agree
    # Only the runs where the plays differ need solving; whole empty runs are cleared at once.
    differs = (int.from_bytes(white, "big") ^ int.from_bytes(black, "big")).to_bytes(len(white), "big")
    for run in re.finditer(rb"[^\x00]+", differs):
        first, last = run.start() // 3, (run.end() + 2) // 3
        w, b = white[3 * first:3 * last], black[3 * first:3 * last]
        if w == b"\xff" * len(w) and b == bytes(len(b)):
            out[4 * first:4 * last] = bytes(4 * (last - first))
            continue
        for i in range(last - first):
            out[4 * (first + i):4 * (first + i) + 4] = _solve(w[3 * i:3 * i + 3], b[3 * i:3 * i + 3])
    return bytes(out)


def render(source, dpi=96, width=None, height=None, background=None, transparent=False):
    """Renders `source` (a path, the file's bytes or a binary file object) at `dpi` (0: the
    file's own), or at `width` and/or `height` pixels (the other by the aspect when one is
    given; a WMF is drawn where it covers the size and resampled to it, as by the command). Returns a metafilter.Picture:
    RGB on white; RGB played onto `background` (see parse_colour) instead; or, with
    `transparent` (or a background of alpha 0, such as 'none'), RGBA whose alpha is 0 where
    the picture drew nothing (from two plays, onto white and onto black). A partly
    transparent background gives RGBA: the transparent picture over that colour."""
    if background is not None:
        background = parse_colour(background)
        if transparent:
            raise ValueError("a picture is either transparent or on a background, not both")
        if background[3] == 0:
            background, transparent = None, True
    if hasattr(source, "read"):  # read once: the plays below each need the whole file
        source = read_file_object(source)
    if background is not None and background[3] == 255:
        r, g, b, _ = background
        return load_rgb(source, dpi, width, height, fill=r << 16 | g << 8 | b)[1]
    if not transparent and background is None:
        return load_rgb(source, dpi, width, height)[1]
    # The play onto white is kept with room for alpha, and the play onto black is solved
    # into it row by row: one RGBA buffer besides the module's target. A resampled picture
    # comes whole, as RGB: its two plays are solved whole.
    white = load_rgb(source, dpi, width, height, rows_for=RgbaRows)[1]
    if white.mode == "RGB":
        black = load_rgb(source, dpi, width, height, fill=BLACK)[1]
        clear = Picture(white.width, white.height, _coverage(white.pixels, black.pixels), white.dpi, mode="RGBA")
    else:
        clear = load_rgb(source, dpi, width, height, fill=BLACK,
                         rows_for=lambda w, h, bottom_up: CoverageRows(w, h, bottom_up, white.pixels, _coverage))[1]
    if background is None:
        return clear
    from PIL import Image  # a partly transparent colour: parse_colour needed Pillow already
    under = Image.new("RGBA", clear.size, background)
    return Picture(clear.width, clear.height, Image.alpha_composite(under, clear.image).tobytes(), clear.dpi,
                   mode="RGBA")
