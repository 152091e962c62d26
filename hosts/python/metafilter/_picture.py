"""What info() and render() give back: plain values, so they pickle across processes."""

import collections

Info = collections.namedtuple("Info", "format width height dpi x_resolution y_resolution")
Info.__doc__ = """format "emf" or "wmf"; width and height of a render at `dpi` (the dpi the
module used: 0 asks for the file's own); x_resolution and y_resolution as the file records
them (an EMF's recording device, a WMF's units per inch)."""


class Picture:
    """A rendered picture: `width` x `height` pixels, `pixels` as bytes, top row first,
    red, green, blue (and alpha when `mode` is "RGBA"), `dpi` an (x, y) pair. A bytearray
    given as `pixels` is taken over as it is, not copied (a render hands over its buffer)."""

    def __init__(self, width, height, pixels, dpi=(96, 96), mode="RGB"):
        if mode not in ("RGB", "RGBA"):
            raise ValueError(f"mode must be RGB or RGBA, not {mode!r}")
        if len(pixels) != width * height * len(mode):
            raise ValueError(f"{len(pixels)} bytes do not make {width} x {height} {mode} pixels")
        self.width, self.height = width, height
        self.pixels = pixels if isinstance(pixels, (bytes, bytearray)) else bytes(pixels)
        self.dpi = tuple(dpi)
        self.mode = mode

    @property
    def size(self):
        return (self.width, self.height)

    @property
    def image(self):
        """The picture as a PIL.Image (needs Pillow)."""
        from PIL import Image
        if isinstance(self.pixels, bytes):
            image = Image.frombytes(self.mode, self.size, self.pixels)
        else:
            # Pillow decodes from bytes only: a band of rows at a time, so that no whole
            # copy of a taken-over buffer is made.
            image = Image.new(self.mode, self.size)
            row = self.width * len(self.mode)
            band = max(1, (1 << 20) // max(row, 1))
            for top in range(0, self.height, band):
                rows = min(band, self.height - top)
                part = bytes(self.pixels[top * row:(top + rows) * row])
                image.paste(Image.frombytes(self.mode, (self.width, rows), part), (0, top))
        image.info["dpi"] = self.dpi
        return image

    def __eq__(self, other):
        return isinstance(other, Picture) and (self.size, self.mode, self.pixels, self.dpi) == \
            (other.size, other.mode, other.pixels, other.dpi)

    def __repr__(self):
        return f"<metafilter.Picture {self.mode} {self.width}x{self.height} at {self.dpi[0]} dpi>"
