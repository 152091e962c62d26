"""A picture given as a path or as bytes, as a file name the module can open. Bytes go
into an anonymous memory file (a temporary file where there is none), released when done."""

import contextlib
import os
import stat
import tempfile

from ._errors import MetafilterError, RESULT_READ_ERROR


def _check_readable(path):
    try:
        mode = os.stat(path).st_mode
    except OSError as error:
        raise MetafilterError(RESULT_READ_ERROR, f"read error: {error.strerror}: {os.fsdecode(path)}") from None
    if stat.S_ISDIR(mode):
        raise MetafilterError(RESULT_READ_ERROR, f"read error: is a directory: {os.fsdecode(path)}")


@contextlib.contextmanager
def file_name(source):
    """Yields the file name (bytes) that stands for `source` while the block runs."""
    if isinstance(source, (str, os.PathLike)):
        path = os.fsencode(source)
        _check_readable(path)
        yield path
        return
    if not isinstance(source, (bytes, bytearray, memoryview)):
        raise TypeError(f"expected a path or bytes, not {type(source).__name__}")
    if hasattr(os, "memfd_create"):
        fd = os.memfd_create("metafilter", os.MFD_CLOEXEC)
        try:
            _write_all(fd, source)
            yield os.fsencode(f"/proc/self/fd/{fd}")
        finally:
            os.close(fd)
        return
    with tempfile.NamedTemporaryFile(prefix="metafilter-", suffix=".bin") as temporary:
        temporary.write(source)
        temporary.flush()
        yield os.fsencode(temporary.name)


def _write_all(fd, data):
    view = memoryview(data).cast("B")
    while view:
        written = os.write(fd, view)
        view = view[written:]


@contextlib.contextmanager
def output_file_name():
    """Yields a file name for the module to write, and afterwards `.data` on the yielded
    holder has the bytes written."""
    holder = _Output()
    if hasattr(os, "memfd_create"):
        fd = os.memfd_create("metafilter-out", os.MFD_CLOEXEC)
        try:
            holder.name = os.fsencode(f"/proc/self/fd/{fd}")
            yield holder
            holder.data = _read_all(fd)
        finally:
            os.close(fd)
        return
    with tempfile.TemporaryDirectory(prefix="metafilter-") as folder:
        holder.name = os.fsencode(os.path.join(folder, "out"))
        yield holder
        with open(holder.name, "rb") as written:
            holder.data = written.read()


class _Output:
    name = b""
    data = b""


def _read_all(fd):
    os.lseek(fd, 0, os.SEEK_SET)
    chunks = []
    while True:
        chunk = os.read(fd, 1 << 20)
        if not chunk:
            return b"".join(chunks)
        chunks.append(chunk)
