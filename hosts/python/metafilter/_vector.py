"""render_pdf(), render_svg() and render_eps(): the metafile played once through the
module while the platform's GDI engine draws the same figures into a document (shapes as
paths, text as text, bitmaps as lossless images), on a page of the picture's physical
size. Needs the project's own platform library (not real Windows) and cairo."""

import ctypes
from ctypes import POINTER as P, c_double, c_int, c_int32, c_size_t, c_uint8, c_uint32, c_void_p

from . import _native as n
from ._composite import parse_colour
from ._errors import MetafilterError, RESULT_FAILURE, HOST_RESULT_EMPTY_PICTURE
from ._render import _size_allowed, load_rgb, info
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


# The playback resolution when none is asked for, as the command's (host/vector_output.h).
DOCUMENT_DPI, DOCUMENT_FALLBACK_DPI = 300, 96


def _render_document(kind, source, dpi, width, height, background):
    if hasattr(source, "read"):
        source = read_file_object(source)
    if dpi is None:
        dpi = 96 if width or height else DOCUMENT_DPI
        if dpi == DOCUMENT_DPI:
            at = info(source, dpi)
            if not _size_allowed(at.width, at.height):
                dpi = DOCUMENT_FALLBACK_DPI
    colour = parse_colour(background) if background is not None else None
    platform = _platform()
    # The page as the command makes it: the picture at 96 dpi, or the pixels of a WMF that
    # does not follow the resolution at the resolution it states.
    at96, at192 = info(source, 96), info(source, 192)
    if at96.width <= 0 or at96.height <= 0:
        raise MetafilterError(HOST_RESULT_EMPTY_PICTURE, f"empty picture: {at96.width} x {at96.height} pixels")
    unscaled = (at96.width, at96.height) == (at192.width, at192.height) and at96.x_resolution > 0 and \
        at96.y_resolution > 0
    page = (at96.width * 72.0 / at96.x_resolution, at96.height * 72.0 / at96.y_resolution) if unscaled else \
        (at96.width * 0.75, at96.height * 0.75)
    chunks = []

    def write(_, data, size):
        chunks.append(ctypes.string_at(data, size))
        return 1

    request = VectorRequest()
    request.format = kind
    request.pageWidth, request.pageHeight = page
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


def render_pdf(source, dpi=None, width=None, height=None, background=None):
    """`source` (a path, the file's bytes or a binary file object) as the bytes of a PDF
    whose page is the picture's physical size, played at `dpi` (default 300, or 96 for a
    picture too large for a raster at 300) or at `width` and/or `height` pixels, which
    sets where GDI's rounding falls and the resolution of the image islands (what a
    document cannot say, drawn by the raster engine). The page is
    transparent where nothing is drawn unless `background` (a colour, as for render())
    is given."""
    return _render_document(PDF, source, dpi, width, height, background)


def render_svg(source, dpi=None, width=None, height=None, background=None):
    """The same as an SVG document (UTF-8 bytes)."""
    return _render_document(SVG, source, dpi, width, height, background)


def render_eps(source, dpi=None, width=None, height=None, background=None):
    """The same as Encapsulated PostScript; its bounding box is the ink's."""
    return _render_document(EPS, source, dpi, width, height, background)
