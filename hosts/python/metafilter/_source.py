"""A picture given as a path, as bytes or as a file object, as a file name the module can
open. Bytes, and what a file object reads, go into an anonymous memory file (a temporary
file where there is none), released when done."""

import contextlib
import errno
import os
import stat
import tempfile

from ._errors import RESULT_READ_ERROR, file_error


def _check_readable(path):
    """Raises the file's own error (missing, not readable, a folder) before the module
    tries it, since the module's answer tells no cause."""
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | getattr(os, "O_CLOEXEC", 0))  # a FIFO must not hang
    except OSError as error:
        raise file_error(RESULT_READ_ERROR, error.errno, path, "read error") from None
    try:
        is_folder = stat.S_ISDIR(os.fstat(fd).st_mode)
    finally:
        os.close(fd)
    if is_folder:
        raise file_error(RESULT_READ_ERROR, errno.EISDIR, path, "read error")


def read_file_object(source):
    data = source.read()
    if not isinstance(data, (bytes, bytearray, memoryview)):
        raise TypeError(f"the file object must be opened in binary mode ('rb'): read() gave {type(data).__name__}")
    return data


@contextlib.contextmanager
def file_name(source):
    """Yields the file name (bytes) that stands for `source` while the block runs."""
    if isinstance(source, (str, os.PathLike)):
        path = os.fsencode(source)
        _check_readable(path)
        yield path
        return
    if hasattr(source, "read"):  # a file object, read from where it stands
        source = read_file_object(source)
    if not isinstance(source, (bytes, bytearray, memoryview)):
        raise TypeError(f"expected a path, bytes or a binary file object, not {type(source).__name__}")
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
