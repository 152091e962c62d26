"""render(): the picture on the module's white, on another background colour, or with an
alpha channel where the metafile drew nothing."""

from ._picture import Picture
from ._render import load_rgb

WHITE, BLACK = 0xFFFFFF, 0x000000


def _parse_colour(colour):
    if isinstance(colour, str):
        text = colour.strip().lstrip("#")
        if len(text) == 6:
            try:
                return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))
            except ValueError:
                pass
        raise ValueError(f"background must be '#rrggbb' or an (r, g, b) tuple, not {colour!r}")
    if len(colour) == 3 and all(isinstance(c, int) and 0 <= c <= 255 for c in colour):
        return tuple(colour)
    raise ValueError(f"background must be '#rrggbb' or an (r, g, b) tuple, not {colour!r}")


def _coverage(white, black):
    """RGBA from the same picture played onto white and onto black. Where the picture
    drew opaquely both agree; where it drew nothing they differ by 255; in between the
    difference is 255 x (1 - alpha), and the colour is the black play / alpha. A picture
    whose raster operations read the background (inversions, XOR) has no such alpha: its
    pixels where the plays disagree otherwise come out as their nearest fit."""
    out = bytearray(len(white) // 3 * 4)
    for i in range(len(white) // 3):
        w, b = white[3 * i:3 * i + 3], black[3 * i:3 * i + 3]
        o = 4 * i
        if w == b:
            out[o:o + 3] = b
            out[o + 3] = 255
            continue
        alpha = 255 - max(0, min(255, max(w[0] - b[0], w[1] - b[1], w[2] - b[2])))
        if alpha:
            out[o:o + 3] = bytes(min(255, (c * 255 + alpha // 2) // alpha) for c in b)
        out[o + 3] = alpha
    return bytes(out)


def render(source, dpi=96, width=None, height=None, background=None, transparent=False):
    """Renders `source` (a path, or the file's bytes) at `dpi` (0: the file's own), or at
    `width` and/or `height` pixels (an EMF takes any size; a WMF's size follows from the
    resolution, so the nearest one is used). Returns a metafilter.Picture: RGB on white;
    RGB played onto `background` ('#rrggbb' or (r, g, b)) instead; or, with
    `transparent`, RGBA whose alpha is 0 where the picture drew nothing (from two plays,
    onto white and onto black)."""
    if background is not None:
        background = _parse_colour(background)
        if transparent:
            raise ValueError("a picture is either transparent or on a background, not both")
    if background is not None:
        r, g, b = background
        return load_rgb(source, dpi, width, height, fill=r << 16 | g << 8 | b)[1]
    white = load_rgb(source, dpi, width, height)[1]
    if not transparent:
        return white
    black = load_rgb(source, dpi, width, height, fill=BLACK)[1]
    return Picture(white.width, white.height, _coverage(white.pixels, black.pixels), white.dpi, mode="RGBA")
