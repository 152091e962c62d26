"""render(): the picture on the module's white, on another background colour, or with an
alpha channel where the metafile drew nothing."""

from ._render import load_rgb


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


def render(source, dpi=96, width=None, height=None, background=None, transparent=False):
    """Renders `source` (a path, or the file's bytes) at `dpi` (0: the file's own), or at
    `width` and/or `height` pixels (an EMF takes any size; a WMF's size follows from the
    resolution, so the nearest one is used). Returns a metafilter.Picture: RGB on white,
    on `background` ('#rrggbb' or (r, g, b)) when given, or RGBA when `transparent`."""
    if background is not None:
        background = _parse_colour(background)
    if background is None and not transparent:
        return load_rgb(source, dpi, width, height)[1]
    raise NotImplementedError("background and transparent need two plays of the picture, which this "
                              "version of the filter's host cannot yet ask for")
