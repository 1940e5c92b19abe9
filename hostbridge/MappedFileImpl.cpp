#include "hostbridge/MappedFileImpl.h"

#include "hostbridge/RpcProtocol.h"
#include "hostbridge/RpcTrace.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

MappedFileImpl::MappedFileImpl(const char* path)
{
    rpc_trace("[MappedFileImpl] name=%s\n", path);
    m_fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (m_fd < 0)
        throw std::runtime_error("slave open failed");
    const off_t end = ::lseek(m_fd, 0, SEEK_END);
    // The header's capacity word can only be read once the header is known to be there; the
    // capacity itself is checked against the length right after mapping, before anyone reads it.
    if (end < static_cast<off_t>(RpcMsgPad::HeaderSize)) {
        rpc_trace_always("[MappedFileImpl] pad file too short: %lld bytes\n", static_cast<long long>(end));
        ::close(m_fd);
        m_fd = -1;
        throw std::runtime_error("slave open failed");
    }
    m_length = static_cast<std::size_t>(end);
    rpc_trace("[MappedFileImpl] before mmap\n");
    void* address = ::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (address == MAP_FAILED) {
        ::close(m_fd);
        m_fd = -1;
        throw std::runtime_error("slave mmap failed");
    }
    m_address = address;
    const auto* pad = static_cast<const RpcMsgPad*>(m_address);
    const std::uint64_t needed = RpcMsgPad::HeaderSize + std::uint64_t(padLoad(pad->max_data_size));
    if (needed > m_length) {
        rpc_trace_always("[MappedFileImpl] pad file too short: %zu bytes, its header claims %llu\n", m_length,
                         static_cast<unsigned long long>(needed));
        ::munmap(m_address, m_length);
        ::close(m_fd);
        m_address = nullptr;
        m_fd = -1;
        throw std::runtime_error("slave open failed");
    }
    // The part of the pad the exchange uses is faulted in now, in one call, instead of one trap
    // per page during the first image transfer; a kernel without the call leaves it as it is.
    ::madvise(m_address, static_cast<std::size_t>(needed), MADV_POPULATE_WRITE);
    rpc_trace("[MappedFileImpl] slave file created\n");
}

MappedFileImpl::~MappedFileImpl()
{
    if (m_address)
        ::munmap(m_address, m_length);
    if (m_fd >= 0)
        ::close(m_fd);
}
