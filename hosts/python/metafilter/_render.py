"""info() and render(): fltInfo on a kernel file handle, then fltLoad into a 24-bit
target whose rows come back through the row callback."""

import ctypes

from . import _native as n
from ._errors import (MetafilterError, RESULT_SUCCESS, RESULT_READ_ERROR, HOST_RESULT_STOPPED,
                      HOST_RESULT_EMPTY_PICTURE, HOST_RESULT_TOO_LARGE)
from ._picture import Info, Picture
from ._resample import resample_area
from ._source import file_name

# Pictures beyond this are refused before anything is allocated, as by the command.
MAX_PIXELS = 1 << 27
MAX_SIDE = 1 << 20


def _size_allowed(width, height):
    return 0 < width <= MAX_SIDE and 0 < height <= MAX_SIDE and width * height <= MAX_PIXELS


def _run_info(lib, name, dpi):
    """(ImageInfo, the request's resolution after the call)."""
    handle = lib.kernel.KernelOpenFile(name, n.OPEN_READONLY_BINARY, n.PERMISSION_READ)
    if handle < 0:
        raise MetafilterError(RESULT_READ_ERROR, "read error: cannot open the file")
    image_info = n.ImageInfo()
    request = n.InfoRequest()
    request.fileHandle = handle
    request.imageInfo = ctypes.pointer(image_info)
    request.resolutionOverride = dpi
    try:
        result = lib.info(ctypes.byref(request))
    finally:
        lib.kernel.KernelCloseFile(handle)
    if result != RESULT_SUCCESS:
        raise MetafilterError(result)
    return image_info, request.resolutionOverride


def _to_info(image_info, resolution):
    # At 0 a WMF is drawn at its own units per inch (an EMF's answer already says so).
    return Info(format="emf" if image_info.formatCode == n.FORMAT_EMF else "wmf",
                width=image_info.width, height=image_info.height, dpi=resolution or image_info.xResolution,
                x_resolution=image_info.xResolution, y_resolution=image_info.yResolution)


def _check_dpi(dpi):
    if not isinstance(dpi, int) or isinstance(dpi, bool) or dpi < 0 or dpi > 0x7FFFFFFF:
        raise ValueError(f"dpi must be a whole number from 0 (the file's own) up, not {dpi!r}")


def info(source, dpi=96):
    """What a render of `source` (a path, or the file's bytes) at `dpi` gives: an Info
    with format ("emf" or "wmf"), width and height in pixels, the dpi used (0 asks for
    the file's own) and the resolution the file records."""
    _check_dpi(dpi)
    lib = n.native()
    with file_name(source) as name:
        return _to_info(*_run_info(lib, name, dpi))


def _scale_rounded(value, numerator, denominator):
    scaled = (2 * value * numerator + denominator) // (2 * denominator)
    return max(1, min(scaled, 0x7FFFFFFF))


def _wmf_pixels(logical, units_per_inch, dpi):
    """The module's pixel count for a WMF side of `logical` units at `dpi` (0: the
    logical extent itself), rounded up from the logical size, without its sign."""
    pixels = logical
    if dpi != 0:
        numerator = pixels * dpi + units_per_inch - 1
        pixels = abs(numerator) // units_per_inch * (1 if numerator >= 0 else -1)  # toward zero
    return min(abs(pixels), 0x7FFFFFFF)


MAX_COVER_DPI = 100000  # the largest resolution the command takes


def _wmf_sides(lib, name, dpi, image_info):
    """A WMF's size follows from the resolution, so the resolution for a wanted size
    comes from its logical extents and units per inch, which fltInfo tells at two
    resolutions: the one asked for and 0 (or the units per inch when 0 was asked). Gives
    the signed logical width and height, or None for a picture whose size does not follow
    the resolution."""
    units = image_info.xResolution
    if units <= 0:
        return None
    second = units if dpi == 0 else 0
    other, _ = _run_info(lib, name, second)
    logical_size = image_info if dpi == 0 else other
    sides = []
    for at_dpi, at_second, magnitude in ((image_info.width, other.width, logical_size.width),
                                         (image_info.height, other.height, logical_size.height)):
        for logical in (magnitude, -magnitude):
            if _wmf_pixels(logical, units, dpi) == at_dpi and _wmf_pixels(logical, units, second) == at_second:
                sides.append(logical)
                break
        else:
            return None
    return sides


def _take_resolution(lib, name, dpi, image_info, sides, chosen):
    """fltInfo's answer at `chosen` when it agrees with the sides (found from two answers,
    which may agree with the rule by chance only). Gives (ImageInfo, resolution)."""
    if chosen == dpi:
        return image_info, dpi
    units = image_info.xResolution
    at_chosen, chosen_dpi = _run_info(lib, name, chosen)
    if (at_chosen.width, at_chosen.height) != tuple(_wmf_pixels(s, units, chosen) for s in sides):
        return image_info, dpi
    return at_chosen, chosen_dpi


def _choose_wmf_cover(lib, name, dpi, width, height, image_info):
    """A WMF comes out at the size asked, the other side by the aspect of its logical
    extents: drawn at the smallest resolution at which it covers that size (the largest
    the command takes when none does), then resampled to it. Gives (ImageInfo, resolution,
    the size asked); a picture whose size does not follow the resolution keeps `dpi` and
    is resampled from its own size."""
    sides = _wmf_sides(lib, name, dpi, image_info)
    if sides is None:
        return image_info, dpi, _exact_size(image_info.width, image_info.height, width, height)
    width, height = _exact_size(abs(sides[0]), abs(sides[1]), width, height)
    units = image_info.xResolution

    def covers(d):
        return _wmf_pixels(sides[0], units, d) >= width and _wmf_pixels(sides[1], units, d) >= height

    low, high = 1, MAX_COVER_DPI
    if covers(high):
        while low < high:  # pixels never shrink as the resolution grows
            middle = low + (high - low) // 2
            if covers(middle):
                high = middle
            else:
                low = middle + 1
    return (*_take_resolution(lib, name, dpi, image_info, sides, high), (width, height))


def _exact_size(w, h, width, height):
    """The size asked of a picture of w x h: both sides, or one and the other by the
    aspect."""
    if width and height:
        return width, height
    if w <= 0 or h <= 0:
        return w, h
    if width:
        return width, _scale_rounded(h, width, w)
    return _scale_rounded(w, height, h), height


def _target_size(image_info, width, height):
    """The size the module draws: an EMF's is the size asked, a WMF's the one fltInfo
    gave at the resolution chosen."""
    w, h = image_info.width, image_info.height
    if image_info.formatCode != n.FORMAT_EMF or not (width or height):
        return w, h
    return _exact_size(w, h, width, height)


class _Rows:
    """The row callback's state: rows must come one at a time, in order, with the flags
    the module promises; the first breach stops the load. Each row goes into the picture's
    own buffer as it comes (red, green, blue; DIB rows come blue, green, red), so that the
    picture is held once besides the module's target."""

    mode = "RGB"

    def __init__(self, width, height, bottom_up):
        self.width, self.height, self.bottom_up = width, height, bottom_up
        self.stride = width * 3
        self.buffer = self._make_buffer()
        self.delivered = 0
        self.problem = None

    def _make_buffer(self):
        return bytearray(self.stride * self.height)

    def _store(self, y, bgr):
        at = y * self.stride
        self.buffer[at:at + self.stride:3] = bgr[2::3]
        self.buffer[at + 1:at + self.stride:3] = bgr[1::3]
        self.buffer[at + 2:at + self.stride:3] = bgr[0::3]

    def receive(self, image_info, bitmap, row, flags, row_index, row_count, user_data):
        try:
            if not row or row_count != 1 or row_index != self.delivered or row_index >= self.height:
                self.problem = f"row {row_index} ({row_count} rows) delivered after {self.delivered} of {self.height}"
                return HOST_RESULT_STOPPED
            expected = n.LOADROW_BASE | (n.LOADROW_FIRST if row_index == 0 else 0) | \
                (n.LOADROW_LAST if row_index == self.height - 1 else 0)
            if flags != expected:
                self.problem = f"row {row_index} has flags {flags}, expected {expected}"
                return HOST_RESULT_STOPPED
            y = self.height - 1 - row_index if self.bottom_up else row_index
            self._store(y, ctypes.string_at(row, self.stride))
            self.delivered += 1
            return RESULT_SUCCESS
        except BaseException as error:  # an exception must not cross into the module
            self.problem = f"row callback failed: {error!r}"
            return HOST_RESULT_STOPPED

    def pixels(self):
        """The buffer itself, handed over to the picture."""
        return self.buffer


class RgbaRows(_Rows):
    """Rows stored with room for alpha, for the first of the two plays of a transparent
    picture; the second (CoverageRows) writes every pixel's alpha."""

    mode = "RGBA"

    def _make_buffer(self):
        return bytearray(self.width * 4 * self.height)

    def _store(self, y, bgr):
        quad = self.width * 4
        at = y * quad
        self.buffer[at:at + quad:4] = bgr[2::3]
        self.buffer[at + 1:at + quad:4] = bgr[1::3]
        self.buffer[at + 2:at + quad:4] = bgr[0::3]


class CoverageRows(_Rows):
    """The play onto black of a transparent picture: each row solved, as it comes, against
    the same row of the play onto white already in `onto` (an RgbaRows buffer)."""

    mode = "RGBA"

    def __init__(self, width, height, bottom_up, onto, solve):
        self.onto, self.solve = onto, solve
        # A row with nothing drawn: white on white, black on black; it solves to all clear.
        self._black, self._white, self._clear = bytes(3 * width), b"\xff\xff\xff\x00" * width, bytes(4 * width)
        super().__init__(width, height, bottom_up)

    def _make_buffer(self):
        if len(self.onto) != self.width * 4 * self.height:
            raise MetafilterError(HOST_RESULT_STOPPED, "the two plays differ in size")
        return self.onto

    def _store(self, y, bgr):
        quad = self.width * 4
        at = y * quad
        if bgr == self._black and self.buffer[at:at + quad] == self._white:
            self.buffer[at:at + quad] = self._clear
            return
        white = bytearray(self.stride)
        white[0::3] = self.buffer[at:at + quad:4]
        white[1::3] = self.buffer[at + 1:at + quad:4]
        white[2::3] = self.buffer[at + 2:at + quad:4]
        black = bytearray(self.stride)
        black[0::3], black[1::3], black[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        self.buffer[at:at + quad] = self.solve(bytes(white), bytes(black))


def load_rgb(source, dpi=96, width=None, height=None, fill=None, rows_for=_Rows):
    """(Info at the resolution used, Picture) for `source`, played onto the module's
    white, or onto `fill` (0xRRGGBB) when given. `rows_for(width, height, bottom_up)`
    makes what receives the rows (_Rows: an RGB picture) unless the picture is resampled,
    which gives RGB."""
    _check_dpi(dpi)
    width, height = width or 0, height or 0
    for value in (width, height):
        if not isinstance(value, int) or isinstance(value, bool) or value < 0:
            raise ValueError(f"width and height must be positive whole numbers, not {value!r}")
    lib = n.native()
    with file_name(source) as name:
        image_info, resolution = _run_info(lib, name, dpi)
        w, h = _target_size(image_info, width, height)
        out_w, out_h = w, h
        if (width or height) and image_info.formatCode == n.FORMAT_WMF:
            image_info, resolution, (out_w, out_h) = _choose_wmf_cover(lib, name, resolution, width, height,
                                                                       image_info)
            w, h = image_info.width, image_info.height
        for sw, sh in ((w, h), (out_w, out_h)):
            size = f"{sw} x {sh} pixels"
            if sw <= 0 or sh <= 0:
                raise MetafilterError(HOST_RESULT_EMPTY_PICTURE, "empty picture: " + size)
            if not _size_allowed(sw, sh):
                raise MetafilterError(HOST_RESULT_TOO_LARGE,
                                      f"picture too large: {size}, more than {MAX_PIXELS} pixels")

        # A picture drawn larger and resampled is taken whole, as RGB, whatever rows_for says.
        rows = (_Rows if (out_w, out_h) != (w, h) else rows_for)(w, h, image_info.rowOrder == n.ROWORDER_BOTTOM_UP)
        target = n.KernelBitmap()
        lib.kernel.KernelInitBitmap(ctypes.byref(target), w, h, 24)
        callback = n.LoadRowCallback(rows.receive)
        request = n.LoadRequest()
        request.fileName = name
        request.bitmap = ctypes.pointer(target)
        request.rowCallback = callback
        request.imageInfo = ctypes.pointer(image_info)
        request.resolutionOverride = resolution
        if fill is not None:
            if lib.replace_fill is None:
                raise NotImplementedError("this imaging kernel cannot fill with another colour than white")
            lib.replace_fill(1, fill)  # on this thread, for this load only
        try:
            result = lib.load(ctypes.byref(request))
        finally:
            if fill is not None:
                lib.replace_fill(0, 0)
            lib.kernel.KernelFreeBitmap(ctypes.byref(target))
    if result == RESULT_SUCCESS and rows.problem is None and rows.delivered != h:
        rows.problem = f"only {rows.delivered} of {h} rows delivered"
    if rows.problem is not None:
        raise MetafilterError(HOST_RESULT_STOPPED if result == RESULT_SUCCESS else result, rows.problem)
    if result != RESULT_SUCCESS:
        raise MetafilterError(result)
    dpi_x = target.xResolution if target.xResolution > 0 else 96
    dpi_y = target.yResolution if target.yResolution > 0 else 96
    if (out_w, out_h) != (w, h):
        pixels = resample_area(rows.pixels(), w, h, out_w, out_h)
        dpi_x, dpi_y = _scale_rounded(dpi_x, out_w, w), _scale_rounded(dpi_y, out_h, h)
        picture = Picture(out_w, out_h, pixels, (dpi_x, dpi_y))
    else:
        picture = Picture(w, h, rows.pixels(), (dpi_x, dpi_y), mode=rows.mode)
    return _to_info(image_info, resolution), picture
