"""save(): a raster through fltSave. The host hands the module a source bitmap with the
pixels and, through the begin callback, a save descriptor, a row buffer and its palette
(8 bytes of the host's own, then 256 RGBQUAD entries); the row callback fills DIB rows,
bottom row first; the end callback releases what begin handed out."""

import ctypes
import errno
import os
import tempfile

from . import _native as n
from ._errors import (MetafilterError, RESULT_SUCCESS, RESULT_FAILURE, RESULT_CREATE_ERROR,
                      RESULT_UNSUPPORTED_DEPTH, HOST_RESULT_STOPPED, HOST_RESULT_EMPTY_PICTURE, HOST_RESULT_TOO_LARGE,
                      file_error)
from ._picture import Picture
from ._raster import DEFAULT_COMPRESSION, EXTENSIONS as RASTER_FORMATS, write_raster
from ._render import _size_allowed
from ._source import output_file_name

PALETTE_ENTRIES = 256
PALETTE_HEADER = 8
FORMATS = {"emf": n.FORMAT_EMF, "wmf": n.FORMAT_WMF}


def _dib_row_length(width, bits):
    return (width * bits + 31) // 32 * 4


def _raster_of(image):
    """(width, height, rgb bytes, (xdpi, ydpi), palette image or None) of a Picture or a
    PIL.Image; a palette image keeps its indices for an 8-bit save."""
    if isinstance(image, Picture):
        rgb = image.pixels
        if image.mode == "RGBA":  # onto white, as the metafile's own background
            rgb = _flatten_rgba(image.pixels)
        return image.width, image.height, rgb, image.dpi, None
    try:
        from PIL import Image
    except ImportError:
        Image = None
    if Image is None or not isinstance(image, Image.Image):
        raise TypeError(f"expected a metafilter.Picture or a PIL.Image, not {type(image).__name__}")
    dpi = image.info.get("dpi", (96, 96))
    if not isinstance(dpi, (tuple, list)):
        dpi = (dpi, dpi)
    dpi = tuple(max(1, int(round(float(d)))) for d in dpi[:2])
    paletted = image if image.mode == "P" else None
    if image.mode in ("RGBA", "LA", "PA") or (image.mode == "P" and "transparency" in image.info):
        background = Image.new("RGB", image.size, (255, 255, 255))
        background.paste(image.convert("RGBA"), mask=image.convert("RGBA").getchannel("A"))
        rgb_image, paletted = background, None
    else:
        rgb_image = image.convert("RGB")
    return image.width, image.height, rgb_image.tobytes(), dpi, paletted


def _flatten_rgba(pixels):
    out = bytearray(len(pixels) // 4 * 3)
    for i in range(len(pixels) // 4):
        r, g, b, a = pixels[4 * i:4 * i + 4]
        out[3 * i:3 * i + 3] = bytes(((c * a + 255 * (255 - a) + 127) // 255) for c in (r, g, b))
    return bytes(out)


def _exact_palette(width, height, rgb, paletted):
    """(palette as [(r, g, b)], one index byte per pixel) with no colour approximated,
    or None when there are more than 256 colours."""
    if paletted is not None:
        raw = paletted.getpalette() or []
        used = max(paletted.tobytes(), default=0) + 1
        entries = max(used, len(raw) // 3)
        if entries <= PALETTE_ENTRIES:
            raw = raw + [0] * (3 * entries - len(raw))
            return [tuple(raw[3 * i:3 * i + 3]) for i in range(entries)], paletted.tobytes()
    index_of = {}
    indices = bytearray(width * height)
    view = memoryview(rgb)
    for i in range(width * height):
        colour = bytes(view[3 * i:3 * i + 3])
        index = index_of.get(colour)
        if index is None:
            if len(index_of) == PALETTE_ENTRIES:
                return None
            index = index_of[colour] = len(index_of)
        indices[i] = index
    return [tuple(c) for c in index_of], bytes(indices)


def _bgr_rows_bottom_up(width, height, rgb, stride):
    """The pixels as a bottom-up 24-bit DIB: blue, green, red, rows padded to `stride`."""
    bgr = bytearray(len(rgb))
    bgr[0::3] = rgb[2::3]
    bgr[1::3] = rgb[1::3]
    bgr[2::3] = rgb[0::3]
    out = bytearray(stride * height)
    row = width * 3
    for y in range(height):
        start = (height - 1 - y) * stride
        out[start:start + row] = bgr[y * row:(y + 1) * row]
    return out


class _Session:
    def __init__(self, lib, width, height, rgb, bits, indexed):
        self.lib, self.width, self.height, self.bits = lib, width, height, bits
        self.rgb, self.indexed = rgb, indexed
        self.stride = _dib_row_length(width, bits)
        self.source = None
        self.descriptor = self.row_buffer = self.palette = None
        self.begin_calls = self.end_calls = self.rows_answered = 0
        self.problem = None

    def release(self):
        k = self.lib.kernel
        for block in (self.descriptor, self.row_buffer, self.palette):
            if block:
                k.KernelFreeMemory(block)
        self.descriptor = self.row_buffer = self.palette = None

    def begin(self, source, descriptor, bits, flags, row_buffer, row_count, user1, user2, palette):
        try:
            self.begin_calls += 1
            if (ctypes.addressof(source.contents) != ctypes.addressof(self.source) or not descriptor
                    or not row_buffer or not palette or not flags or bits != self.bits or row_count != 1
                    or self.begin_calls != 1):
                self.problem = "begin callback called with unexpected arguments"
                return 0
            if bits == 24 and not flags[0] & n.SAVE_FLAG_24BPP:
                self.problem = "begin callback called without the 24-bit flag"
                return 0
            k = self.lib.kernel
            palette_bytes = PALETTE_HEADER + 4 * PALETTE_ENTRIES
            self.descriptor = k.KernelAllocMemory(n.BITMAP_BLOCK_SIZE)
            self.row_buffer = k.KernelAllocMemory(self.stride)
            self.palette = k.KernelAllocMemory(palette_bytes)
            if not (self.descriptor and self.row_buffer and self.palette):
                self.release()
                return RESULT_FAILURE
            ctypes.memset(self.descriptor, 0, n.BITMAP_BLOCK_SIZE)
            d = ctypes.cast(self.descriptor, ctypes.POINTER(n.KernelBitmap))
            k.KernelInitBitmap(d, self.width, self.height, bits)
            d.contents.bytesPerLine = self.stride
            d.contents.colorCount = len(self.indexed[0]) if bits == 8 else 0
            d.contents.rowOrder = self.source.rowOrder
            d.contents.xResolution = self.source.xResolution
            d.contents.yResolution = self.source.yResolution
            ctypes.memset(self.row_buffer, 0, self.stride)
            table = bytearray(palette_bytes)
            table[0:4] = b"MFPL"  # the host's own bytes; the module skips them
            if bits == 8:
                for i, (r, g, b) in enumerate(self.indexed[0]):
                    table[PALETTE_HEADER + 4 * i:PALETTE_HEADER + 4 * i + 3] = bytes((b, g, r))
            ctypes.memmove(self.palette, bytes(table), palette_bytes)
            descriptor[0] = d
            row_buffer[0] = ctypes.cast(self.row_buffer, ctypes.POINTER(ctypes.c_uint8))
            palette[0] = ctypes.cast(self.palette, ctypes.POINTER(ctypes.c_uint8))
            return RESULT_SUCCESS
        except BaseException as error:
            self.problem = f"begin callback failed: {error!r}"
            self.release()
            return 0

    def row(self, source, descriptor, row_buffer, row_index, row_count, flags, user1, user2, palette):
        try:
            if (ctypes.cast(descriptor, ctypes.c_void_p).value != self.descriptor
                    or ctypes.cast(row_buffer, ctypes.c_void_p).value != self.row_buffer or row_count != 1):
                self.problem = "row callback called with unexpected arguments"
                return HOST_RESULT_STOPPED
            k = self.rows_answered
            bottom_up = self.source.rowOrder == n.ROWORDER_BOTTOM_UP
            expected = k if bottom_up else self.height - 1 - k
            if k >= self.height or row_index != expected:
                self.problem = f"row {row_index} asked for as row {k} of {self.height}"
                return HOST_RESULT_STOPPED
            y = self.height - 1 - row_index if bottom_up else row_index
            if self.bits == 24:
                start = y * self.width * 3
                line = bytearray(self.rgb[start:start + self.width * 3])
                line[0::3], line[2::3] = line[2::3], line[0::3]
            else:
                line = self.indexed[1][y * self.width:(y + 1) * self.width]
            ctypes.memset(self.row_buffer, 0, self.stride)
            ctypes.memmove(self.row_buffer, bytes(line), len(line))
            self.rows_answered += 1
            return RESULT_SUCCESS
        except BaseException as error:
            self.problem = f"row callback failed: {error!r}"
            return HOST_RESULT_STOPPED

    def end(self, source, descriptor, flags, row_buffer, palette):
        try:
            self.end_calls += 1
            if not (descriptor and row_buffer and palette and flags) and self.problem is None:
                self.problem = "end callback called with unexpected arguments"
            self.release()
            for slot in (descriptor, row_buffer, palette):
                if slot:
                    slot[0] = None
            return RESULT_SUCCESS
        except BaseException as error:
            self.problem = f"end callback failed: {error!r}"
            return 0


OTHER_RASTER_EXTENSIONS = (".pgm", ".pbm", ".pnm", ".jpg", ".jpeg", ".gif", ".tif", ".tiff",
                     ".webp", ".ico", ".tga", ".pcx")


def _format_of(target, format):
    """'emf', 'wmf', 'png', 'bmp' or 'ppm': `format` when given, else the target's extension."""
    if format is not None:
        if str(format).lower() not in FORMATS and str(format).lower() not in RASTER_FORMATS.values():
            raise ValueError(f"format must be 'emf', 'wmf', 'png', 'bmp' or 'ppm', not {format!r}")
        return str(format).lower()
    name = getattr(target, "name", None) if hasattr(target, "write") else target
    if not isinstance(name, (str, bytes, os.PathLike)):
        raise ValueError("the format cannot be told from a file object without a name: give format='emf', 'wmf', "
                         "'png', 'bmp' or 'ppm'")
    name = os.fsdecode(name)
    extension = os.path.splitext(name)[1].lower()
    if extension in (".emf", ".wmf"):
        return extension[1:]
    if extension in RASTER_FORMATS:
        return RASTER_FORMATS[extension]
    if extension in OTHER_RASTER_EXTENSIONS:
        raise ValueError(f"{name}: save() writes metafiles (.emf, .wmf) and PNG, BMP and PPM files, and "
                         f"{extension} is none of them; write one with picture.image.save() (Pillow)")
    raise ValueError(f"{name}: the format cannot be told from the name; name it .emf, .wmf, .png, .bmp or .ppm, "
                     f"or give format='emf', 'wmf', 'png', 'bmp' or 'ppm'")


def _creation_error(result, path, message=None):
    """The module's "cannot create file" (or the raster writer's MESSAGE) with the cause on
    the file system, where one shows: a missing or non-folder parent, a folder in the
    file's place, no permission."""
    if result != RESULT_CREATE_ERROR:
        return MetafilterError(result, message)
    path = os.fsdecode(path)
    parent = os.path.dirname(os.path.abspath(path))
    if os.path.isdir(path):
        cause = errno.EISDIR
    elif not os.path.exists(parent):
        cause = errno.ENOENT
    elif not os.path.isdir(parent):
        cause = errno.ENOTDIR
    elif not os.access(parent, os.W_OK | os.X_OK) or (os.path.exists(path) and not os.access(path, os.W_OK)):
        cause = errno.EACCES
    else:
        return MetafilterError(result, message or f"cannot create file: {path}", filename=path)
    return file_error(result, cause, path, "cannot create file")


def save(image, target, format=None, bpp=24, compression=None):
    """Writes `image` (a metafilter.Picture or a PIL.Image) to `target`, a path or a
    binary file object: as an EMF or a WMF holding the raster (24 bits per pixel or 8,
    which needs at most 256 colours; none is approximated), or as a PNG, BMP or PPM file,
    the very file the command writes of the same pixels (`compression` 0-9 for PNG, 6 by
    default, as the command's). `format` 'emf', 'wmf', 'png', 'bmp' or 'ppm', by default
    the one the name's extension says (other raster formats: Picture.image.save(), with
    Pillow). Raises MetafilterError when the module or the writer refuses, one that is
    also FileNotFoundError, PermissionError, ... where the file is the cause."""
    kind = _format_of(target, format)
    if kind in FORMATS:
        if bpp not in (8, 24):
            raise ValueError(f"bpp must be 8 or 24, not {bpp!r}")
        if compression is not None:
            raise ValueError("compression applies to PNG files only")
        writer = _save
    else:
        if bpp != 24:
            raise ValueError(f"{kind.upper()} files are written with 24 bits per pixel, not {bpp!r}")
        if compression is None:
            compression = DEFAULT_COMPRESSION
        elif kind != "png":
            raise ValueError("compression applies to PNG files only")
        elif not isinstance(compression, int) or isinstance(compression, bool) or not 0 <= compression <= 9:
            raise ValueError(f"compression must be a whole number from 0 to 9, not {compression!r}")

        def writer(image, path, kind, bpp):
            _save_raster(image, path, kind, compression)
    if hasattr(target, "write"):
        if kind in FORMATS:
            with output_file_name() as written:
                writer(image, written.name, kind, bpp)
            data = written.data
        else:  # the writer replaces a file whole, so it writes a file of its own
            with tempfile.TemporaryDirectory(prefix="metafilter-") as folder:
                name = os.path.join(folder, "out")
                writer(image, name, kind, bpp)
                with open(name, "rb") as written:
                    data = written.read()
        target.write(data)
        return
    writer(image, target, kind, bpp)


def _save_raster(image, path, kind, compression):
    if isinstance(image, Picture):
        width, height, pixels, dpi, channels = image.width, image.height, image.pixels, image.dpi, len(image.mode)
        if channels == 4 and kind != "png":
            pixels, channels = _flatten_rgba(pixels), 3
    else:
        width, height, pixels, dpi, _ = _raster_of(image)
        channels = 3
    size = f"{width} x {height} pixels"
    if width <= 0 or height <= 0:
        raise MetafilterError(HOST_RESULT_EMPTY_PICTURE, "empty picture: " + size)
    if not _size_allowed(width, height):
        raise MetafilterError(HOST_RESULT_TOO_LARGE, "picture too large: " + size)
    failure = write_raster(path, kind, width, height, channels, pixels, dpi, compression)
    if failure is not None:
        raise _creation_error(RESULT_CREATE_ERROR, path, f"cannot write {os.fsdecode(path)}: {failure}")


def _save(image, path, kind, bpp):
    code = FORMATS[kind]
    width, height, rgb, dpi, paletted = _raster_of(image)
    size = f"{width} x {height} pixels"
    if width <= 0 or height <= 0:
        raise MetafilterError(HOST_RESULT_EMPTY_PICTURE, "empty picture: " + size)
    if not _size_allowed(width, height) or _dib_row_length(width, 24) * height > 0x7FFFFFFF:
        raise MetafilterError(HOST_RESULT_TOO_LARGE, "picture too large: " + size)
    indexed = None
    if bpp == 8:
        indexed = _exact_palette(width, height, rgb, paletted)
        if indexed is None:
            raise MetafilterError(RESULT_UNSUPPORTED_DEPTH, "unsupported bit depth: the image has more than 256 "
                                  "colours; 8 bits per pixel needs an exact palette")

    lib = n.native()
    session = _Session(lib, width, height, rgb, bpp, indexed)
    source = n.KernelBitmap()
    session.source = source
    k = lib.kernel
    k.KernelInitBitmap(ctypes.byref(source), width, height, 24)
    allocated = k.KernelAllocateBitmap(ctypes.byref(source), n.STORAGE_HEAP)
    if allocated != RESULT_SUCCESS:
        raise MetafilterError(allocated, "no storage for the source bitmap")
    try:
        source.xResolution, source.yResolution = int(dpi[0]), int(dpi[1])
        storage = _bgr_rows_bottom_up(width, height, rgb, source.bytesPerLine)
        ctypes.memmove(source.pixels, bytes(storage), len(storage))
        callbacks = (n.SaveBeginCallback(session.begin), n.SaveRowCallback(session.row),
                     n.SaveEndCallback(session.end))
        request = n.SaveRequest()
        request.fileName = os.fsencode(path)
        request.bitmap = ctypes.pointer(source)
        request.bitsPerPixel = bpp
        request.formatCode = code
        request.beginCallback, request.rowCallback, request.endCallback = callbacks
        result = lib.save(ctypes.byref(request))
    finally:
        session.release()  # in case the module never called the end callback
        k.KernelFreeBitmap(ctypes.byref(source))
    if session.begin_calls > 0 and session.end_calls != 1 and session.problem is None:
        session.problem = f"end callback called {session.end_calls} times"
    if session.problem is not None:
        raise MetafilterError(HOST_RESULT_STOPPED if result == RESULT_SUCCESS else result, session.problem)
    if result == RESULT_SUCCESS and session.rows_answered != height:
        raise MetafilterError(HOST_RESULT_STOPPED, f"only {session.rows_answered} of {height} rows asked for")
    if result != RESULT_SUCCESS:
        raise _creation_error(result, path)
