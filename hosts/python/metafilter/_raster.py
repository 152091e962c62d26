"""Raster files (PNG, BMP, PPM) written by the project's own writer, the one the command
uses, from a library beside the module: the same file as the command's for the same
pixels, resolution and compression, at a fraction of Pillow's encoder's time."""

import ctypes
import os
import threading

from . import _native as n
from ._errors import MetafilterError, RESULT_FAILURE

FORMATS = {"png": 1, "bmp": 2, "ppm": 3}
EXTENSIONS = {".png": "png", ".bmp": "bmp", ".ppm": "ppm"}
DEFAULT_COMPRESSION = 6  # the command's
ERROR_SIZE = 512
LIBRARY_FILE_NAME = "libmfraster.so"

_lock = threading.Lock()
_writer = None


def _library_candidates(module_path):
    """The writer beside the module the process loaded: by its SONAME (all a runtime-only
    install has), else unversioned."""
    folder = os.path.dirname(os.path.realpath(module_path))
    soname_suffix = n.MODULE_SONAME[len("libmetafilter.so"):]
    return [os.path.join(folder, LIBRARY_FILE_NAME + soname_suffix), os.path.join(folder, LIBRARY_FILE_NAME)]


def _load_writer():
    global _writer
    if _writer is not None:
        return _writer
    with _lock:
        if _writer is None:
            tried = []
            for candidate in _library_candidates(n.native().module_path):
                if not os.path.exists(candidate):
                    tried.append(candidate + ": not found")
                    continue
                try:
                    library = ctypes.CDLL(candidate)
                    write = library.MetafilterWriteRaster
                except (OSError, AttributeError) as error:
                    tried.append(f"{candidate}: {error}")
                    continue
                write.argtypes = [ctypes.c_char_p, ctypes.c_int32, ctypes.c_int32, ctypes.c_int32, ctypes.c_int32,
                                  ctypes.c_void_p, ctypes.c_int32, ctypes.c_int32, ctypes.c_int32, ctypes.c_char_p,
                                  ctypes.c_size_t]
                write.restype = ctypes.c_int
                _writer = (library, write)
                break
            if _writer is None:
                raise MetafilterError(RESULT_FAILURE, "cannot load the raster writer: " + "; ".join(tried))
    return _writer


def _address(pixels):
    """(address of the pixels, what keeps it valid) without copying them."""
    if isinstance(pixels, bytearray):
        holder = (ctypes.c_uint8 * len(pixels)).from_buffer(pixels)
        return ctypes.addressof(holder), holder
    holder = ctypes.c_char_p(pixels)
    return ctypes.cast(holder, ctypes.c_void_p).value, holder


def write_raster(path, kind, width, height, channels, pixels, dpi, compression):
    """Writes the pixels (top row first, 3 or 4 bytes a pixel) to `path` as `kind`; None,
    or the writer's reason when it failed (nothing is left behind then)."""
    _, write = _load_writer()
    address, keep = _address(pixels)
    error = ctypes.create_string_buffer(ERROR_SIZE)
    ok = write(os.fsencode(path), FORMATS[kind], width, height, channels, address, int(dpi[0]), int(dpi[1]),
               compression, error, ERROR_SIZE)
    del keep
    return None if ok else error.value.decode("utf-8", "replace")
