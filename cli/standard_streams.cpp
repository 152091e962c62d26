/*
 * Moves whole byte buffers through the standard streams and makes temporary files that delete
 * themselves. Both stream functions switch to binary mode first, because Windows would otherwise
 * translate line ends inside the data.
 */
#include "standard_streams.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "file_bytes.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace mfcli {

namespace {

void BinaryMode(std::FILE* stream) {
#ifdef _WIN32
    _setmode(_fileno(stream), _O_BINARY);
#else
    (void)stream;
#endif
}

}  // namespace

TempFile::~TempFile() {
    // The path stays empty until Create succeeds, so a failed one removes nothing.
    if (!path_.empty()) std::remove(path_.c_str());
}

bool TempFile::Create(std::string& error) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) dir = ".";
#ifdef _WIN32
    // O_EXCL makes the name ours; a clash with another process just tries the next one.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            (dir / ("metafilter-" + std::to_string(_getpid()) + "-" + std::to_string(++counter) + ".tmp")).string();
        const int fd = _open(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, 0600);
        if (fd >= 0) {
            _close(fd);
            path_ = name;
            return true;
        }
        // Another name helps only against a clash; other errors would just repeat.
        if (errno != EEXIST) break;
    }
#else
    std::string name = (dir / "metafilter-XXXXXX").string();
    // mkstemp replaces the X's in place, so it needs a writable buffer, and it creates the file in
    // the same step.
    const int fd = mkstemp(name.data());
    if (fd >= 0) {
        close(fd);
        path_ = name;
        return true;
    }
#endif
    error = std::string("cannot create a temporary file: ") + std::strerror(errno);
    return false;
}

bool ReadStandardInput(uint64_t maxBytes, std::vector<uint8_t>& bytes, std::string& error) {
    BinaryMode(stdin);
    return mfhost::ReadWholeStream(stdin, maxBytes, bytes, error);
}

bool WriteStandardOutput(const std::vector<uint8_t>& bytes, std::string& error) {
    BinaryMode(stdout);
    // fwrite may merely fill the buffer, so a full disk can first show in fflush. Empty output
    // skips fwrite but is still flushed.
    if ((!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) ||
        std::fflush(stdout) != 0) {
        error = std::string("write error: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace mfcli
