"""The filter module and the imaging kernel through ctypes: the argument blocks and
records as the module's C face lays them out, the callback types, and finding and loading
the two libraries once per process."""

import ctypes
import os
import threading

from ._errors import MetafilterError, RESULT_FAILURE

from ._version import __version__

# Written by the install: where the module lies, relative to this package (cmake --install)
# or as found when pip built the package against an installed prefix.
try:
    from ._location import MODULE_RELATIVE_PATH
except ImportError:
    MODULE_RELATIVE_PATH = None
try:
    from ._location import MODULE_PATH
except ImportError:
    MODULE_PATH = None

MODULE_FILE_NAME = "libmetafilter.so"
# The module's SONAME (major.minor while the major version is 0, as the build names it),
# which the dynamic linker finds in its own folders (ld.so.conf, LD_LIBRARY_PATH).
_major, _minor = __version__.split(".")[:2]
MODULE_SONAME = f"libmetafilter.so.{_major}.{_minor}" if _major == "0" else f"libmetafilter.so.{_major}"

FORMAT_WMF = 15
FORMAT_EMF = 116
LOADROW_BASE = 3
LOADROW_FIRST = 4
LOADROW_LAST = 8
SAVE_FLAG_24BPP = 0x1000
ROWORDER_BOTTOM_UP = 2
STORAGE_HEAP = 1
BITMAP_BLOCK_SIZE = 136
OPEN_READONLY_BINARY = 0x8000
PERMISSION_READ = 0x0100

c_int32 = ctypes.c_int32
c_uint32 = ctypes.c_uint32
c_uint8 = ctypes.c_uint8
c_uintptr = ctypes.c_size_t  # uintptr_t
P = ctypes.POINTER


class ImageInfo(ctypes.Structure):
    _fields_ = [
        ("formatCode", c_int32),
        ("hostReserved4", c_uint8 * 16),
        ("width", c_int32),
        ("height", c_int32),
        ("bitsPerPixel", c_int32),
        ("hostReserved32", c_uint8 * 4),
        ("sizeInBytes", c_uint32),
        ("compression", ctypes.c_char * 20),
        ("rowOrder", c_int32),
        ("layoutCode", c_int32),
        ("hostReserved68", c_uint8 * 8),
        ("xResolution", c_int32),
        ("yResolution", c_int32),
        ("hostReserved84", c_uint8 * 172),
    ]


class KernelBitmap(ctypes.Structure):
    _fields_ = [
        ("signature", c_int32),
        ("storageKind", c_int32),
        ("width", c_int32),
        ("height", c_int32),
        ("bitsPerPixel", c_int32),
        ("bytesPerLine", c_int32),
        ("sizeInBytes", c_uint32),
        ("accessCount", c_int32),
        ("reserved32", c_int32),
        ("colorCount", c_int32),
        ("reserved40", c_int32),
        ("rowOrder", c_int32),
        ("layoutCode", c_int32),
        ("reserved52", c_int32 * 4),
        ("xResolution", c_int32),
        ("yResolution", c_int32),
        ("reserved76", c_int32),
        ("pixels", P(c_uint8)),
        ("palette", ctypes.c_void_p),
    ]


class InfoRequest(ctypes.Structure):
    _fields_ = [
        ("hostReserved0", c_uint8 * 4),
        ("fileHandle", c_int32),
        ("imageInfo", P(ImageInfo)),
        ("hostReserved12", c_uint8 * 1080),
        ("resolutionOverride", c_int32),
        ("hostReserved1096", c_uint8 * 28),
    ]


LoadRowCallback = ctypes.CFUNCTYPE(c_int32, P(ImageInfo), P(KernelBitmap), P(c_uint8), c_uint32,
                                   c_int32, c_int32, c_uintptr)


class LoadRequest(ctypes.Structure):
    _fields_ = [
        ("fileName", ctypes.c_char_p),
        ("bitmap", P(KernelBitmap)),
        ("rowCallback", LoadRowCallback),
        ("userData", c_uintptr),
        ("hostReserved16", c_uint8 * 1116),
        ("imageInfo", P(ImageInfo)),
        ("hostReserved1136", c_uint8 * 12),
        ("resolutionOverride", c_int32),
        ("hostReserved1152", c_uint8 * 32),
    ]


SaveBeginCallback = ctypes.CFUNCTYPE(c_int32, P(KernelBitmap), P(P(KernelBitmap)), c_int32, P(c_uint32),
                                     P(P(c_uint8)), c_int32, c_uintptr, c_uintptr, P(P(c_uint8)))
SaveRowCallback = ctypes.CFUNCTYPE(c_int32, P(KernelBitmap), P(KernelBitmap), P(c_uint8), c_int32, c_int32,
                                   c_uint32, c_uintptr, c_uintptr, P(c_uint8))
SaveEndCallback = ctypes.CFUNCTYPE(c_int32, P(KernelBitmap), P(P(KernelBitmap)), P(c_uint32), P(P(c_uint8)),
                                   P(P(c_uint8)))


class SaveRequest(ctypes.Structure):
    _fields_ = [
        ("fileName", ctypes.c_char_p),
        ("bitmap", P(KernelBitmap)),
        ("bitsPerPixel", c_int32),
        ("formatCode", c_int32),
        ("flags", c_uint32),
        ("userData1", c_uintptr),
        ("userData2", c_uintptr),
        ("hostReserved28", c_uint8 * 1092),
        ("beginCallback", SaveBeginCallback),
        ("endCallback", SaveEndCallback),
        ("rowCallback", SaveRowCallback),
        ("hostReserved1132", c_uint8 * 20),
    ]


class Native:
    """The loaded module's three functions and the kernel services a host calls."""

    def __init__(self, module_path):
        # RTLD_LOCAL (ctypes' default) keeps the module's and the platform's names out of
        # the process's global namespace; the kernel is found as the module's own
        # dependency, so host and module share one kernel and one file table.
        self.module = ctypes.CDLL(module_path)
        if os.sep not in module_path:  # found by the dynamic linker: the file it chose
            module_path = next(iter(_mapped_files(module_path)), module_path)
        self.module_path = module_path
        self.kernel = ctypes.CDLL(_loaded_kernel_path(module_path))
        m, k = self.module, self.kernel
        m.fltInfo.argtypes = [P(InfoRequest)]
        m.fltLoad.argtypes = [P(LoadRequest)]
        m.fltSave.argtypes = [P(SaveRequest)]
        for f in (m.fltInfo, m.fltLoad, m.fltSave):
            f.restype = c_int32
        self.info, self.load, self.save = m.fltInfo, m.fltLoad, m.fltSave
        k.KernelOpenFile.argtypes = [ctypes.c_char_p, c_int32, c_int32]
        k.KernelOpenFile.restype = c_int32
        k.KernelCloseFile.argtypes = [c_int32]
        k.KernelCloseFile.restype = None
        k.KernelAllocMemory.argtypes = [c_int32]
        k.KernelAllocMemory.restype = ctypes.c_void_p
        k.KernelFreeMemory.argtypes = [ctypes.c_void_p]
        k.KernelFreeMemory.restype = None
        k.KernelInitBitmap.argtypes = [P(KernelBitmap), c_int32, c_int32, c_int32]
        k.KernelInitBitmap.restype = c_int32
        k.KernelAllocateBitmap.argtypes = [P(KernelBitmap), c_int32]
        k.KernelAllocateBitmap.restype = c_int32
        k.KernelFreeBitmap.argtypes = [P(KernelBitmap)]
        k.KernelFreeBitmap.restype = None
        # The host's replacement for the colour the module fills its raster with (a kernel
        # older than this service has none: then only white backgrounds are possible).
        self.replace_fill = getattr(k, "KernelReplaceFillColour", None)
        if self.replace_fill is not None:
            self.replace_fill.argtypes = [c_int32, c_uint32]
            self.replace_fill.restype = None


def _mapped_files(name_prefix):
    """The files mapped into this process whose names start with `name_prefix`."""
    found = []
    try:
        with open("/proc/self/maps", encoding="utf-8", errors="replace") as maps:
            for line in maps:
                parts = line.split(None, 5)
                if len(parts) == 6 and os.path.basename(parts[5].strip()).startswith(name_prefix):
                    if parts[5].strip() not in found:
                        found.append(parts[5].strip())
    except OSError:
        pass
    return found


def _loaded_kernel_path(module_path):
    """The imaging kernel the dynamic linker loaded for the module (whatever its versioned
    name), so that the host calls the very same one; the one beside the module first,
    should the process hold another."""
    found = _mapped_files("libimgkernel.so")
    beside = os.path.dirname(os.path.realpath(module_path))
    for path in found:
        if os.path.dirname(os.path.realpath(path)) == beside:
            return path
    return found[0] if found else os.path.join(os.path.dirname(module_path), "libimgkernel.so")


def module_search_paths():
    """METAFILTER_MODULE when set; else where the install put the module (relative to this
    package, or the path pip's build found); else the module file beside the package; else
    the module by its SONAME in the dynamic linker's folders."""
    from_environment = os.environ.get("METAFILTER_MODULE")
    if from_environment:
        return [from_environment]
    here = os.path.dirname(os.path.abspath(__file__))
    paths = []
    if MODULE_RELATIVE_PATH:
        paths.append(os.path.normpath(os.path.join(here, MODULE_RELATIVE_PATH)))
    if MODULE_PATH:
        paths.append(MODULE_PATH)
    paths.append(os.path.join(here, MODULE_FILE_NAME))
    paths.append(MODULE_SONAME)
    return paths


_lock = threading.Lock()
_native = None


def native():
    """The process's one loaded module; loaded on first use (also after a fork: the
    child inherits the parent's)."""
    global _native
    if _native is not None:
        return _native
    with _lock:
        if _native is None:
            tried = []
            candidates = module_search_paths()
            for candidate in candidates:
                by_path = os.sep in candidate
                if len(candidates) > 1 and by_path and not os.path.exists(candidate):
                    tried.append(candidate + ": not found")
                    continue
                try:
                    _native = Native(candidate)
                    break
                except (OSError, AttributeError) as error:
                    tried.append(f"{candidate}: {error}")
            if _native is None:
                raise MetafilterError(RESULT_FAILURE, "cannot load the filter module (set METAFILTER_MODULE): " +
                                      "; ".join(tried))
    return _native
