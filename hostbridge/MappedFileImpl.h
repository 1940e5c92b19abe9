#pragma once
// The pad file as the slave opens it: by path, read-write, mapped shared at its whole length.
// The slave never creates or removes the file; the master owns it.

#include <cstddef>
#include <cstdint>

class MappedFileImpl {
public:
    // Opens and maps the file; throws "slave open failed" or "slave mmap failed". A file too short
    // for the pad header and the payload capacity that header claims fails the open as well, so
    // that no later access can run past the mapping.
    explicit MappedFileImpl(const char* path);
    ~MappedFileImpl();
    MappedFileImpl(const MappedFileImpl&) = delete;
    MappedFileImpl& operator=(const MappedFileImpl&) = delete;

    void* address() const { return m_address; }
    std::size_t length() const { return m_length; }

private:
    int m_fd = -1;
    std::size_t m_length = 0;
    void* m_address = nullptr;
};
