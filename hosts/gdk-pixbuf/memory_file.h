// The bytes gdk-pixbuf fed the loader as a file the module can open by name: an anonymous
// memory file, so nothing is written to disk and nothing is left behind.
#ifndef METAFILTER_HOSTS_GDK_PIXBUF_MEMORY_FILE_H
#define METAFILTER_HOSTS_GDK_PIXBUF_MEMORY_FILE_H

#include <string>

namespace mfloader {

class MemoryFile {
public:
    MemoryFile() = default;
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // False with the reason in `why`.
    bool Fill(const std::string& bytes, std::string& why);
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace mfloader

#endif
