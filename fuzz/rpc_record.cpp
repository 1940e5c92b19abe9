// Hostile filter record images into the record rebuild, the changes record and the rectangle
// checks. A pad (never waited on) gives the rectangle growth its payload size; nothing is sent.
// The fetch chosen for a request must contain it, and a grown fetch must fit one payload.

#include "hostbridge/GlueExchange.h"
#include "hostbridge/GlueFilterRecord.h"
#include "hostbridge/RpcProtocol.h"
#include "hostbridge/RpcSlaveBroker.h"
#include "hostbridge/RpcTrace.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kCapacity = 65536;

void setUpOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char folder[] = "/tmp/vf-rpc-record-fuzz-XXXXXX";
    if (!::mkdtemp(folder))
        std::abort();
    const std::string path = std::string(folder) + "/pad";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0 || ::ftruncate(fd, RpcMsgPad::HeaderSize + kCapacity) != 0)
        std::abort();
    auto* pad = static_cast<RpcMsgPad*>(
        ::mmap(nullptr, RpcMsgPad::HeaderSize + kCapacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    pad->RpcDataVersion = RpcMsgPad::Version;
    pad->max_data_size = kCapacity;
    pad->master_pid = static_cast<std::uint32_t>(::getpid());
    pad->byte_order = RpcMsgPad::ByteOrder;
    pad->broken_system = 1;
    set_rpc_log_files("/dev/null", nullptr);
    ::setenv("ZENFA_RPC_LOG", "0", 1);
    if (!RpcSlaveBroker::initBroker(path.c_str()))
        std::abort();
    // Both sides hold the pad mapped from here on: its name and folder can go, so that no run
    // leaves them behind.
    ::unlink(path.c_str());
    ::rmdir(folder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Zenfa::Glue;
    setUpOnce();
    auto image = makeRecord<FilterRecordImageMsg>();
    std::memcpy(reinterpret_cast<std::uint8_t*>(&image) + 4, data,
                std::min<std::size_t>(size, sizeof image - 4));
    initFilterRecord(image);
    if (size > sizeof image - 4 + 16) {
        // The big-document record's 32-bit mask rectangle survives from call to call.
        std::memcpy(&glueBigDocument().maskRect32, data + sizeof image - 4, 16);
    }
    auto changes = makeRecord<FilterRecordChangesMsg>();
    makeFilterRecordChanges(changes);

    const FilterRecord* fr = currentFilterRecord();
    for (int kind = RPC_InRect; kind <= RPC_MaskRect; ++kind) {
        const GlueRect r = requestedRect(kind);
        if (r.empty())
            continue;
        const std::int32_t lo = kind == RPC_MaskRect ? 0
                                : kind == RPC_InRect ? fr->inLoPlane
                                                     : fr->outLoPlane;
        const std::int32_t hi = kind == RPC_MaskRect ? 0
                                : kind == RPC_InRect ? fr->inHiPlane
                                                     : fr->outHiPlane;
        if (lo < 0 || hi < lo || hi > 255)
            continue;
        bool ok = false;
        const GlueRect chosen = checkLoadRectData(r, std::uint32_t(lo), std::uint32_t(hi), &ok);
        if (!chosen.contains(r))
            std::abort();
        if (ok && (chosen.right != r.right || chosen.bottom != r.bottom)) {
            const unsigned __int128 bytes = (unsigned __int128)(std::int64_t(chosen.right) - chosen.left) *
                                            (std::int64_t(chosen.bottom) - chosen.top) * (hi - lo + 1) *
                                            bytesPerSampleOfMode(fr->imageMode);
            if (bytes > kCapacity)
                std::abort();
        }
    }
    return 0;
}
