"""The one exception type, and words for the result codes."""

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
    image-reading errors catches it too."""

    def __init__(self, code, message=None):
        self.code = code
        self.message = message if message else describe(code)
        super().__init__(self.message)

    def __str__(self):
        return self.message

    def __reduce__(self):  # so that it crosses process boundaries
        return (type(self), (self.code, self.message))
