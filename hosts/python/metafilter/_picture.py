"""What info() and render() give back: plain values, so they pickle across processes."""

import collections

Info = collections.namedtuple("Info", "format width height dpi x_resolution y_resolution")
Info.__doc__ = """format "emf" or "wmf"; width and height of a render at `dpi` (the dpi the
module used: 0 asks for the file's own); x_resolution and y_resolution as the file records
them (an EMF's recording device, a WMF's units per inch)."""


class Picture:
    """A rendered picture: `width` x `height` pixels, `pixels` as bytes, top row first,
    red, green, blue (and alpha when `mode` is "RGBA"), `dpi` an (x, y) pair."""

    def __init__(self, width, height, pixels, dpi=(96, 96), mode="RGB"):
        if mode not in ("RGB", "RGBA"):
            raise ValueError(f"mode must be RGB or RGBA, not {mode!r}")
        if len(pixels) != width * height * len(mode):
            raise ValueError(f"{len(pixels)} bytes do not make {width} x {height} {mode} pixels")
        self.width, self.height = width, height
        self.pixels = bytes(pixels)
        self.dpi = tuple(dpi)
        self.mode = mode

    @property
    def size(self):
        return (self.width, self.height)

    @property
    def image(self):
        """The picture as a PIL.Image (needs Pillow)."""
        from PIL import Image
        image = Image.frombytes(self.mode, self.size, self.pixels)
        image.info["dpi"] = self.dpi
        return image

    def __eq__(self, other):
        return isinstance(other, Picture) and (self.size, self.mode, self.pixels, self.dpi) == \
            (other.size, other.mode, other.pixels, other.dpi)

    def __repr__(self):
        return f"<metafilter.Picture {self.mode} {self.width}x{self.height} at {self.dpi[0]} dpi>"
