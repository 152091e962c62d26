"""Pillow support: importing this module registers a handler with Pillow's WMF/EMF
plugin, so that Image.open() then load(), thumbnail() and save() work for these formats,
and so that Image.save("x.emf") / Image.save("x.wmf") write a metafile.

    import metafilter.pillow
    from PIL import Image
    with Image.open("drawing.emf") as im:
        im.load(dpi=150)
        im.save("drawing.png")

Pillow opens both formats at 72 dpi; load(dpi=N) renders at N dpi instead, and
thumbnail() renders near the thumbnail's size rather than at full size. The save handler
takes bpp=8 or 24 (default 24), dpi=(x, y), and kind="emf" or "wmf" where the file name
does not tell (a file object): im.save("x.wmf", bpp=8).
"""

import math
import os

from PIL import Image, WmfImagePlugin

from ._errors import MetafilterError
from ._render import info
from ._composite import render
from ._save import save as _save_picture
from ._source import output_file_name

# Pillow's own resolution for a freshly opened WMF or EMF.
OPEN_DPI = 72


def _whole_dpi(dpi):
    value = dpi[0] if isinstance(dpi, (tuple, list)) else dpi
    value = int(round(float(value)))
    if value <= 0:
        raise ValueError(f"dpi must be positive, not {dpi!r}")
    return value


class MetafileHandler:
    """The handler Pillow's WMF/EMF plugin calls: open() sizes the picture, load() renders
    it, save() writes a metafile."""

    def open(self, im):
        im.fp.seek(0)
        source = im.fp.read()
        try:
            found = info(source, OPEN_DPI)
        except MetafilterError as error:
            # What Pillow's openers raise for a file they cannot take: Image.open then
            # reports it as an UnidentifiedImageError.
            raise SyntaxError(f"not a usable metafile: {error}") from None
        im._metafilter = {"source": source, "format": found.format,
                          "render": {"dpi": OPEN_DPI}, "dpi": OPEN_DPI}
        im.mode = "RGB"
        im._size = (found.width, found.height)
        im.info["dpi"] = OPEN_DPI
        stub_load = type(im).load

        def load(dpi=None):
            # Pillow passes dpi= on to the plugin for a placeable WMF only; ours sizes both
            # formats, so ours comes first and Pillow's then sees no dpi to apply.
            if dpi is not None and im.im is None:
                self._set_dpi(im, _whole_dpi(dpi))
            return stub_load(im)

        def draft(mode, size):
            return self._draft(im, mode, size)

        im.load = load
        im.draft = draft

    def _set_dpi(self, im, dpi):
        found = info(im._metafilter["source"], dpi)
        im._metafilter["render"] = {"dpi": dpi}
        im._metafilter["dpi"] = dpi
        im._size = (found.width, found.height)
        im.info["dpi"] = dpi

    def _draft(self, im, mode, size):
        """Renders at the smallest size not below `size` (keeping the aspect), so that a
        thumbnail is drawn near its own size; returns what Image.draft() returns."""
        if im.im is not None or mode not in (None, "RGB") or not size:
            return None
        width, height = im.size
        scale = max(size[0] / width, size[1] / height)
        if scale >= 1:
            return None
        state = im._metafilter
        if state["format"] == "emf":
            w, h = max(1, math.ceil(width * scale)), max(1, math.ceil(height * scale))
            state["render"] = {"dpi": state["dpi"], "width": w, "height": h}
        else:
            # A WMF's size follows from the resolution: the lowest one giving enough pixels.
            dpi = max(1, math.ceil(state["dpi"] * scale))
            found = info(state["source"], dpi)
            for _ in range(4):
                if (found.width >= size[0] and found.height >= size[1]) or dpi >= state["dpi"]:
                    break
                dpi += 1
                found = info(state["source"], dpi)
            state["render"] = {"dpi": dpi}
            w, h = found.width, found.height
        im._size = (w, h)
        return ("RGB", (0, 0, w, h))

    def load(self, im):
        state = im._metafilter
        picture = render(state["source"], **state["render"])
        image = picture.image
        image.info["dpi"] = (state["dpi"], state["dpi"])
        return image

    def save(self, im, fp, filename):
        name = filename.decode() if isinstance(filename, bytes) else str(filename or "")
        kind = "wmf" if os.path.splitext(name)[1].lower() == ".wmf" else "emf"
        kind = im.encoderinfo.get("kind", kind)
        bpp = im.encoderinfo.get("bpp", 24)
        if "dpi" in im.encoderinfo:
            im = im.copy()
            im.info["dpi"] = im.encoderinfo["dpi"] if isinstance(im.encoderinfo["dpi"], (tuple, list)) \
                else (im.encoderinfo["dpi"],) * 2
        with output_file_name() as written:
            _save_picture(im, written.name, format=kind, bpp=bpp)
        fp.write(written.data)


handler = MetafileHandler()


def _plain_wmf(prefix):
    # A WMF without the placeable header: memory or disk type, a 9-word header.
    return prefix[:2] in (b"\x01\x00", b"\x02\x00") and prefix[2:4] == b"\x09\x00"


def _accept(prefix):
    return WmfImagePlugin._accept(prefix) or _plain_wmf(prefix)


class MetafileImageFile(WmfImagePlugin.WmfStubImageFile):
    """Pillow's WMF/EMF opener, taking WMFs without a placeable header too (Pillow's
    own refuses them), and refusing headers its own arithmetic cannot take."""

    def _open(self):
        if _plain_wmf(self.fp.read(4)):
            self._inch = None
            self.mode = "RGB"
            handler.open(self)
            return
        self.fp.seek(0)
        try:
            super()._open()
        except (ZeroDivisionError, ValueError, OverflowError) as error:
            raise SyntaxError(f"not a usable metafile header: {error}") from None


def register():
    """Registers the handler with Pillow's WMF/EMF plugin, and the opener above in place
    of Pillow's (done on import)."""
    WmfImagePlugin.register_handler(handler)
    Image.register_open(MetafileImageFile.format, MetafileImageFile, _accept)


register()
