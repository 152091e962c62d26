"""The exception type (with its OSError subclasses for failures caused by a file), and
words for the result codes."""

import errno as errno_codes
import os

RESULT_SUCCESS = 1
RESULT_FAILURE = -1
RESULT_WRITE_ERROR = -5
RESULT_READ_ERROR = -7
RESULT_BAD_FORMAT = -9
RESULT_CREATE_ERROR = -14
RESULT_UNSUPPORTED_DEPTH = -27
RESULT_UNSUPPORTED_FORMAT = -28
RESULT_UNSUPPORTED_IMAGE = -29
# The host's own results, outside the module's range (the command uses the same values).
HOST_RESULT_STOPPED = -1000
HOST_RESULT_EMPTY_PICTURE = -1001
HOST_RESULT_TOO_LARGE = -1002
HOST_RESULT_NO_MODULE = -1003

_WORDS = {
    RESULT_FAILURE: "resource not available",
    RESULT_WRITE_ERROR: "write error",
    RESULT_READ_ERROR: "read error",
    RESULT_BAD_FORMAT: "not a metafile",
    RESULT_CREATE_ERROR: "cannot create file",
    RESULT_UNSUPPORTED_DEPTH: "unsupported bit depth",
    RESULT_UNSUPPORTED_FORMAT: "unsupported format",
    RESULT_UNSUPPORTED_IMAGE: "image too large or unsuitable for the format",
    HOST_RESULT_EMPTY_PICTURE: "empty picture",
    HOST_RESULT_TOO_LARGE: "picture too large",
    HOST_RESULT_NO_MODULE: "filter module not loaded",
}


def describe(code):
    return _WORDS.get(code, f"stopped by host ({code})")


class MetafilterError(OSError):
    """A failure of the filter module or of this host: `code` is the result code (one of
    the RESULT_* values), `message` says what happened. An OSError, so that code catching
    image-reading errors catches it too; where the cause is a file, `errno` and `filename`
    say which and why, and the error is also the matching OSError subclass
    (FileNotFoundError, PermissionError, IsADirectoryError, NotADirectoryError)."""

    def __init__(self, code, message=None, errno=None, filename=None):
        self.code = code
        self.message = message if message else describe(code)
        if errno is None and filename is None:
            super().__init__(self.message)
        else:  # strerror is the system's words, as in any OSError
            super().__init__(errno, os.strerror(errno) if errno is not None else self.message, filename)

    def __str__(self):
        return self.message

    def __reduce__(self):  # so that it crosses process boundaries
        return (type(self), (self.code, self.message, self.errno, self.filename))


class MetafilterFileNotFoundError(MetafilterError, FileNotFoundError):
    """A file to read, or the folder of one to write, does not exist."""


class MetafilterPermissionError(MetafilterError, PermissionError):
    """A file may not be read or written."""


class MetafilterIsADirectoryError(MetafilterError, IsADirectoryError):
    """A folder was given where a file is needed."""


class MetafilterNotADirectoryError(MetafilterError, NotADirectoryError):
    """A file stands where a folder of the path should be."""


_BY_ERRNO = {
    errno_codes.ENOENT: MetafilterFileNotFoundError,
    errno_codes.EACCES: MetafilterPermissionError,
    errno_codes.EPERM: MetafilterPermissionError,
    errno_codes.EISDIR: MetafilterIsADirectoryError,
    errno_codes.ENOTDIR: MetafilterNotADirectoryError,
}


def file_error(code, errno, filename, what):
    """The error for a file that could not be read or written: `what` ("read error",
    "cannot create file") with the system's words for `errno` and the file's name."""
    name = os.fsdecode(filename)
    return _BY_ERRNO.get(errno, MetafilterError)(code, f"{what}: {os.strerror(errno)}: {name}", errno, name)
