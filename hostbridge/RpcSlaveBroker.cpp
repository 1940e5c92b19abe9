#include "hostbridge/RpcSlaveBroker.h"

#include "hostbridge/SlaveProcess.h"
#include "hostbridge/MappedFileImpl.h"
#include "hostbridge/RpcTrace.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/interprocess/sync/named_semaphore.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <thread>

int host_id = 0;

namespace {

namespace bip = boost::interprocess;

std::unique_ptr<MappedFileImpl> s_file;
std::unique_ptr<bip::named_semaphore> s_master;
std::unique_ptr<bip::named_semaphore> s_slave;
// The payload capacity checked against the mapping when the pad was opened. A master that
// rewrites the header's word later cannot move any access past the mapping.
std::uint32_t s_capacity = 0;
// Whoever still reads the pad's payload in place, to be told before the payload is overwritten.
void (*s_padReader)() = nullptr;

std::uint32_t limitFromEnvironment(const char* name, std::uint32_t fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*end != '\0' || value == 0 || value > fallback || text[0] == '-')
        return fallback;
    return static_cast<std::uint32_t>(value);
}

boost::posix_time::ptime deadlineIn(std::uint32_t milliseconds)
{
    return boost::posix_time::microsec_clock::universal_time() +
           boost::posix_time::milliseconds(milliseconds);
}

} // namespace

std::uint32_t rpcReplyTimeoutMs()
{
    static const std::uint32_t limit = limitFromEnvironment(kRpcReplyTimeoutEnv, kRpcReplyTimeoutMs);
    return limit;
}

std::uint32_t rpcInitTimeoutMs()
{
    static const std::uint32_t limit = limitFromEnvironment(kRpcInitTimeoutEnv, kRpcInitTimeoutMs);
    return limit;
}

RpcMsgPad* RpcSlaveBroker::pad()
{
    return s_file ? static_cast<RpcMsgPad*>(s_file->address()) : nullptr;
}

bool RpcSlaveBroker::isOpen()
{
    return s_file != nullptr;
}

bool RpcSlaveBroker::initBroker(const char* name)
{
    rpc_trace("RpcSlaveBroker::initBroker(), byte order = %d\n", static_cast<int>(RpcMsgPad::ByteOrder));
    if (s_file)
        return true;
    RPC_ASSERT(name);

    s_file = std::make_unique<MappedFileImpl>(name);
    s_capacity = padLoad(pad()->max_data_size);
    rpc_trace("RpcSlaveBroker::initBroker(), file mapped\n");

    const bool broken = pad()->broken_system != 0;
    if (!broken) {
        const std::string master = rpcMasterSemaphoreName(name);
        const std::string slave = rpcSlaveSemaphoreName(name);
        s_master = std::make_unique<bip::named_semaphore>(bip::open_only, master.c_str());
        s_slave = std::make_unique<bip::named_semaphore>(bip::open_only, slave.c_str());
    }
    rpc_trace("RpcSlaveBroker::initBroker(), semaphores ready, master [%p], slave [%p], broken_system = %d\n",
              static_cast<void*>(s_master.get()), static_cast<void*>(s_slave.get()), broken ? 1 : 0);

    const int masterPid = static_cast<int>(padLoad(pad()->master_pid));
    rpc_trace("RpcSlaveBroker::InitBroker: master pid = %d\n", masterPid);
    if (host_id == 0) {
        host_id = masterPid;
        rpc_trace("RpcSlaveBroker::InitBroker: set host_id to pid = %d\n", host_id);
    }

    const std::uint32_t version = padLoad(pad()->RpcDataVersion);
    if (version != RpcMsgPad::Version) {
        char text[96];
        std::snprintf(text, sizeof text, "Incompatible RpcDataVersion %d [expected:%d]",
                      static_cast<int>(version), static_cast<int>(RpcMsgPad::Version));
        throw std::runtime_error(text);
    }
    return true;
}

void RpcSlaveBroker::doneBroker()
{
    rpc_trace("RpcSlaveBroker::doneBroker\n");
    if (void (*release)() = s_padReader) {
        s_padReader = nullptr;
        release();
    }
    s_master.reset();
    s_slave.reset();
    s_file.reset();
    s_capacity = 0;
    s_padReader = nullptr;
}

std::uint32_t RpcSlaveBroker::message_code()
{
    return padLoad(pad()->message_code);
}

std::uint32_t RpcSlaveBroker::data_size()
{
    return padLoad(pad()->data_size);
}

std::uint32_t RpcSlaveBroker::get_max_data_size()
{
    return s_capacity;
}

bool RpcSlaveBroker::other_byte_order()
{
    return padLoad(pad()->byte_order) != RpcMsgPad::ByteOrder;
}

bool RpcSlaveBroker::broken_system()
{
    return pad() && pad()->broken_system != 0;
}

void RpcSlaveBroker::post_flag_master()
{
    const std::uint32_t count = padIncrement(pad()->flag_master);
    rpc_trace("post_flag_master(), %d\n", static_cast<int>(count));
}

void RpcSlaveBroker::post_flag_slave()
{
    const std::uint32_t count = padIncrement(pad()->flag_slave);
    rpc_trace("post_flag_slave(), %d\n", static_cast<int>(count));
}

bool RpcSlaveBroker::try_flag_slave()
{
    const bool taken = padTryDecrement(pad()->flag_slave);
    rpc_trace(taken ? "try_flag_slave() : ok\n" : "try_flag_slave() : false\n");
    return taken;
}

bool RpcSlaveBroker::timed_flag_slave(std::uint32_t milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (padTryDecrement(pad()->flag_slave)) {
            rpc_trace("timed_flag_slave() : ok\n");
            return true;
        }
        if (std::chrono::steady_clock::now() >= end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    rpc_trace("timed_flag_slave() : false\n");
    return false;
}

void RpcSlaveBroker::post_master()
{
    if (s_master)
        s_master->post();
}

bool RpcSlaveBroker::slave_wait(std::uint32_t milliseconds)
{
    if (broken_system())
        return timed_flag_slave(milliseconds);
    if (!s_slave)
        return false;
    return s_slave->timed_wait(deadlineIn(milliseconds));
}

bool RpcSlaveBroker::wait_slice()
{
    if (broken_system())
        return timed_flag_slave(10);
    return s_slave->timed_wait(deadlineIn(10));
}

void RpcSlaveBroker::check_host_alive()
{
    if (is_host_running(host_id))
        return;
    rpc_trace("### Slave: host is not running anymore\n");
    rpc_report_error("Slave: host is not running anymore");
    std::exit(1);
}

bool RpcSlaveBroker::send_message(std::uint32_t id, const void* buff, std::uint32_t buff_len,
                                  bool ignoreTimeout)
{
    if (message_code() == M2S_Stop)
        throw std::runtime_error("send_message: M2S_Stop encountered");
    RPC_ASSERT(S2M_First < id && id < S2M_Last);
    if (void (*release)() = s_padReader) {
        s_padReader = nullptr;
        release();
    }

    RpcMsgPad* const p = pad();
    padStore(p->message_code, id);
    if (buff_len > 0 || buff) {
        rpc_trace("RpcSlaveBroker::send_message( %d [%p size:%d] )\n", static_cast<int>(id), buff,
                  static_cast<int>(buff_len));
        RPC_ASSERT(buff);
        RPC_ASSERT(buff_len <= RpcMsgPad::MaxDataSize);
        // The capacity is the host's choice, not a promise of the protocol: a record it cannot
        // hold ends the exchange with an error, not with the assertion line.
        if (buff_len > s_capacity)
            throw std::runtime_error("RpcSlaveBroker: message larger than the pad's capacity");
        RPC_ASSERT(buff_len <= pad()->get_max_data_size());
        std::memcpy(p->data(), buff, buff_len);
    } else {
        rpc_trace("RpcSlaveBroker::send_message( %d )\n", static_cast<int>(id));
        buff_len = 0;
    }
    padStore(p->data_size, buff_len);

    if (broken_system())
        post_flag_master();
    else
        s_master->post();

    const auto start = std::chrono::steady_clock::now();
    check_host_alive();
    const auto limit = std::chrono::milliseconds(rpcReplyTimeoutMs());
    while (!wait_slice()) {
        if (padLoad(p->host_fatal_error) != 0)
            throw std::runtime_error("Fatal error in host process\nCan't continue");
        if (std::chrono::steady_clock::now() - start >= limit) {
            if (!ignoreTimeout)
                throw std::runtime_error("RpcSlaveBroker: Timeout");
            rpc_trace("... ignoring timeout ...\n");
        }
        check_host_alive();
    }

    std::uint32_t code = message_code();
    if (isSlaveCode(code)) {
        // The wake-up may have overtaken the master's write of its reply code: give it one
        // more chance, and hand back a wake-up that arrived meanwhile.
        rpc_trace("___ slave sync: yield ___\n");
        sched_yield();
        bool again;
        if (broken_system())
            again = try_flag_slave();
        else
            again = s_slave->try_wait();
        if (again) {
            if (broken_system())
                post_flag_slave();
            else
                s_slave->post();
        }
        code = message_code();
    }
    rpc_trace("master msg %d [%d]\n", static_cast<int>(code), static_cast<int>(data_size()));
    if (isMasterCode(code))
        return true;
    rpc_trace("M2S_First:%d M2S_Last:%d\n", static_cast<int>(M2S_First), static_cast<int>(M2S_Last));
    rpc_trace_always("master msg %d [%d]\n", static_cast<int>(code), static_cast<int>(data_size()));
    throw std::runtime_error("RpcSlaveBroker: Synchronization error");
}

void RpcSlaveBroker::load_record(void* record)
{
    const RpcMsgPad* const p = pad();
    std::uint32_t expected = 0;
    std::memcpy(&expected, record, sizeof expected);
    const std::uint32_t total = data_size();
    std::uint32_t inBuffer = 0;
    // The size word itself lies inside the payload only when the master says so.
    if (total >= sizeof(std::uint32_t) && s_capacity >= sizeof(std::uint32_t))
        std::memcpy(&inBuffer, p->data(), sizeof inBuffer);
    if (inBuffer != total || inBuffer != expected)
        rpc_trace("SimpleMsgBase::load()  : expected %08X, size in buffer %08X, total %d\n", expected,
                  inBuffer, static_cast<int>(total));
    if (inBuffer > total)
        throw std::runtime_error("SimpleMsgBase::load failed -- small buffer");
    if (inBuffer != expected || total > s_capacity)
        throw std::runtime_error("SimpleMsgBase::load failed -- invalid size");
    std::memcpy(record, p->data(), inBuffer);
}

bool RpcSlaveBroker::whole_in_first_block(std::size_t size)
{
    return size > 0 && message_code() == M2S_DataStream && padLoad(pad()->block_number) == 0 &&
           data_size() == size && size <= s_capacity && size <= RpcMsgPad::MaxDataSize;
}

void RpcSlaveBroker::set_pad_reader(void (*release)())
{
    s_padReader = release;
}

bool RpcSlaveBroker::receive_data_block(void* buff, std::size_t size)
{
    if (!buff || size == 0)
        return false;
    if (size > RpcMsgPad::MaxDataStreamSize)
        throw std::runtime_error("RpcSlaveBroker: data size > RpcMsgPad::MaxDataStreamSize");
    rpc_trace("receiving data stream (size:%d)\n", static_cast<int>(size));
    auto* out = static_cast<std::uint8_t*>(buff);
    std::uint32_t block_number = 0;
    for (;;) {
        const std::uint32_t bnum = padLoad(pad()->block_number);
        const std::uint32_t block_size = data_size();
        rpc_trace("data stream, block # %d, block size %d\n", static_cast<int>(bnum),
                  static_cast<int>(block_size));
        RPC_ASSERT(message_code() == M2S_DataStream);
        RPC_ASSERT(block_size > 0);
        RPC_ASSERT(block_size <= RpcMsgPad::MaxDataSize);
        RPC_ASSERT(block_size <= pad()->get_max_data_size());
        RPC_ASSERT(block_size <= s_capacity);
        RPC_ASSERT(bnum == block_number);
        RPC_ASSERT(block_size <= size);
        std::memcpy(out, pad()->data(), block_size);
        out += block_size;
        size -= block_size;
        if (size == 0)
            return true;
        ++block_number;
        send_message(S2M_ClearToSend);
    }
}

bool RpcSlaveBroker::send_data_block(const void* buff, std::size_t size)
{
    if (!buff)
        return false;
    if (size > RpcMsgPad::MaxDataStreamSize)
        throw std::runtime_error("RpcSlaveBroker: data size > RpcMsgPad::MaxDataStreamSize");
    rpc_trace("sending data stream (size:%d)\n", static_cast<int>(size));
    if (size == 0)
        return true;
    // Blocks of the protocol's size unless the host gave the pad less room.
    const std::uint32_t limit = std::min(RpcMsgPad::MaxDataSize, s_capacity);
    if (limit == 0)
        throw std::runtime_error("RpcSlaveBroker: the pad has no room for a data block");
    const auto* in = static_cast<const std::uint8_t*>(buff);
    bool first_pass = true;
    std::uint32_t number = 0;
    while (size > 0) {
        RPC_ASSERT(first_pass || message_code() == M2S_ClearToSend);
        const auto block = static_cast<std::uint32_t>(std::min<std::size_t>(size, limit));
        padStore(pad()->block_number, number);
        send_message(S2M_DataStream, in, block);
        in += block;
        size -= block;
        ++number;
        first_pass = false;
    }
    return true;
}
