"""render_pdf(), render_svg() and render_eps(): the metafile played once through the
module while the platform's GDI engine draws the same figures into a document (shapes as
paths, text as text, bitmaps as lossless images), on a page of the picture's physical
size. Needs the project's own platform library (not real Windows) and cairo."""

import ctypes
from ctypes import POINTER as P, c_double, c_int, c_int32, c_size_t, c_uint8, c_uint32, c_void_p

from . import _native as n
from ._composite import parse_colour
from ._errors import MetafilterError, RESULT_FAILURE, HOST_RESULT_EMPTY_PICTURE
from ._render import load_rgb, info
from ._source import read_file_object

PDF, SVG, EPS = 1, 2, 3
ISLAND_TYPES = 16

VectorWrite = ctypes.CFUNCTYPE(c_int, c_void_p, P(c_uint8), c_size_t)


class VectorRequest(ctypes.Structure):
    _fields_ = [("format", c_uint32), ("pageWidth", c_double), ("pageHeight", c_double), ("opaque", c_int32),
                ("background", c_uint32), ("write", VectorWrite), ("context", c_void_p)]


class VectorReport(ctypes.Structure):
    _fields_ = [("written", c_int32), ("captured", c_int32), ("islands", c_uint32), ("islandTypes", c_uint32),
                ("islandRecordTypes", c_uint32 * ISLAND_TYPES), ("islandRecordCounts", c_uint32 * ISLAND_TYPES),
                ("enhanced", c_int32)]


def _platform():
    """The platform library the module plays through (the very one the process loaded)."""
    lib = n.native()
    platform = getattr(lib, "vector_platform", None)
    if platform is None:
        found = n._mapped_files("libmfplatform.so")
        if not found:
            raise MetafilterError(RESULT_FAILURE, "vector output needs the project's own platform library")
        platform = ctypes.CDLL(found[0])
        platform.GdiBeginVectorCapture.argtypes = [P(VectorRequest)]
        platform.GdiBeginVectorCapture.restype = c_int32
        platform.GdiEndVectorCapture.argtypes = [P(VectorReport)]
        platform.GdiEndVectorCapture.restype = c_int32
        lib.vector_platform = platform
    return platform


def _render_document(kind, source, dpi, width, height, background):
    if hasattr(source, "read"):
        source = read_file_object(source)
    colour = parse_colour(background) if background is not None else None
    platform = _platform()
    picture = info(source, dpi)  # the page: the picture's pixels at the resolution used
    if picture.width <= 0 or picture.height <= 0:
        raise MetafilterError(HOST_RESULT_EMPTY_PICTURE, f"empty picture: {picture.width} x {picture.height} pixels")
    chunks = []

    def write(_, data, size):
        chunks.append(ctypes.string_at(data, size))
        return 1

    request = VectorRequest()
    request.format = kind
    request.pageWidth = picture.width * 72.0 / picture.dpi
    request.pageHeight = picture.height * 72.0 / picture.dpi
    request.opaque = 1 if colour is not None and colour[3] != 0 else 0
    request.background = (colour[0] << 16 | colour[1] << 8 | colour[2]) if colour is not None else 0
    request.write = VectorWrite(write)
    if not platform.GdiBeginVectorCapture(ctypes.byref(request)):
        raise MetafilterError(RESULT_FAILURE, "the vector document cannot be begun")
    report = VectorReport()
    try:
        load_rgb(source, dpi, width, height)
    finally:
        written = platform.GdiEndVectorCapture(ctypes.byref(report))
    if not report.captured:
        raise MetafilterError(RESULT_FAILURE, "the playback drew into no vector document")
    if not written:
        raise MetafilterError(RESULT_FAILURE, "the vector document could not be made (is cairo installed?)")
    return b"".join(chunks)


def render_pdf(source, dpi=96, width=None, height=None, background=None):
    """`source` (a path, the file's bytes or a binary file object) as the bytes of a PDF
    whose page is the picture's physical size, played at `dpi` (or `width` and/or
    `height` pixels), which sets where GDI's rounding falls and the resolution of the
    image islands (what a document cannot say, drawn by the raster engine). The page is
    transparent where nothing is drawn unless `background` (a colour, as for render())
    is given."""
    return _render_document(PDF, source, dpi, width, height, background)


def render_svg(source, dpi=96, width=None, height=None, background=None):
    """The same as an SVG document (UTF-8 bytes)."""
    return _render_document(SVG, source, dpi, width, height, background)


def render_eps(source, dpi=96, width=None, height=None, background=None):
    """The same as Encapsulated PostScript; its bounding box is the ink's."""
    return _render_document(EPS, source, dpi, width, height, background)
