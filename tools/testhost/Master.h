#pragma once
// The master's end of the channel, as the host-side plug-in plays it: it creates the pad file and
// the two named semaphores, starts the slave, writes commands and replies and reads the slave's
// requests, and removes the file and the semaphores when it goes. Test and demonstration code:
// it shares only the protocol header with the product.

#include "hostbridge/RpcProtocol.h"

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestHost {

struct PadOptions {
    std::string padPath; // its base name names the semaphores
    std::uint32_t version = RpcMsgPad::Version;
    std::uint32_t maxDataSize = RpcMsgPad::MaxDataSize;
    bool brokenSystem = false;                      // the pad's counters replace the semaphores
    std::int64_t fileLength = -1;                   // below 0: the header plus maxDataSize
    std::int32_t masterPid = 0;                     // 0: this process
    std::uint32_t byteOrder = RpcMsgPad::ByteOrder; // another value: a master of the other byte order
};

class Master {
public:
    // Creates the pad (mode 0600, never over an existing file) and, unless in the broken-system
    // mode, the semaphores with count 0. Throws std::runtime_error on failure.
    explicit Master(const PadOptions& options);
    // Kills a slave that still runs, then removes the pad and the semaphores.
    ~Master();
    Master(const Master&) = delete;
    Master& operator=(const Master&) = delete;

    RpcMsgPad* pad() { return m_pad; }
    const std::string& padPath() const { return m_options.padPath; }

    // Writes a message the way the slave expects: record, then payload size, then code. A null
    // record with a size announces a payload already written into the pad.
    void write(std::uint32_t code, const void* record = nullptr, std::uint32_t size = 0);
    void wakeSlave();
    // Writes and wakes: a reply, or a command as the reply to an end-of-call request.
    void send(std::uint32_t code, const void* record = nullptr, std::uint32_t size = 0);
    template <class Record> void sendRecord(std::uint32_t code, const Record& record)
    {
        send(code, &record, sizeof record);
    }

    enum class Wake {
        Request,      // the slave wrote a new request
        Disconnected, // a wake-up without a new request: the slave has let go of the channel
        Exited,       // the slave process ended without waking us
        TimedOut,
    };
    // Waits for the slave's next wake-up, at most timeoutMs (below 0: without limit, as long as
    // the slave lives).
    Wake waitSlave(int timeoutMs = 30000);

    std::uint32_t code() const;
    std::uint32_t payloadSize() const;
    std::uint32_t blockNumber() const;
    const std::uint8_t* payload() const { return m_pad->data(); }
    // The payload bytes the pad file really holds, which a deliberately short file keeps below
    // the capacity its header claims.
    std::size_t payloadRoom() const { return m_length - RpcMsgPad::HeaderSize; }
    // The current request's record, when its size word and payload size agree with the type.
    template <class Record> bool readRecord(Record& record) const
    {
        if (payloadSize() != sizeof record || m_pad->get_max_data_size() < sizeof record ||
            payloadRoom() < sizeof record)
            return false;
        std::memcpy(&record, payload(), sizeof record);
        return record.size == sizeof record;
    }

    // Answers the current request with a data stream: blocks of at most blockSize bytes numbered
    // from 0, each further block sent only after the slave's S2M_ClearToSend. False when the slave
    // breaks the exchange.
    bool sendStream(const void* data, std::size_t size, std::uint32_t blockSize = RpcMsgPad::MaxDataSize);
    // The same with the bytes produced in place: fill(to, offset, length) writes the stream's bytes
    // offset .. offset + length straight into the pad.
    using StreamFill = std::function<void(std::uint8_t* to, std::size_t offset, std::size_t length)>;
    bool sendStreamFrom(std::size_t size, const StreamFill& fill,
                        std::uint32_t blockSize = RpcMsgPad::MaxDataSize);
    // Receives the slave's stream whose first S2M_DataStream block is the current request; answers
    // every block but the last with M2S_ClearToSend. The reply to the last block is the caller's.
    bool receiveStream(std::vector<std::uint8_t>& out, std::size_t size);
    // The same with each block handed over where it lies in the pad: take(from, offset, length)
    // gets the stream's bytes offset .. offset + length.
    using StreamTake = std::function<void(const std::uint8_t* from, std::size_t offset, std::size_t length)>;
    bool receiveStreamInto(std::size_t size, const StreamTake& take);

    // Starts the worker program with the pad path, the trace-log path and the main-log path. With
    // stderrPath set, the worker's standard error goes to that file (created 0600 or appended).
    void startWorker(const std::string& program, const std::string& tracePath, const std::string& logPath,
                     const std::vector<std::string>& extraEnv = {}, const std::string& stderrPath = {});
    // Starts a forked copy of this process that runs body and exits with its result.
    void startChild(const std::function<int()>& body);
    pid_t slavePid() const { return m_child; }
    // Waits for the slave process to end; its status as a shell reports it (128 plus the signal
    // for a signal). A slave still running after timeoutMs is killed and reported so.
    int waitExit(int timeoutMs = 30000);
    bool slaveRunning();

private:
    void create();
    // Removes whatever the constructor has made so far, or everything.
    void release();
    bool takeWake(int milliseconds);
    bool pollChild();

    PadOptions m_options;
    int m_fd = -1;
    std::size_t m_length = 0;
    RpcMsgPad* m_pad = nullptr;
    bool m_mapped = false;  // m_pad is the file's mapping, not m_ownHeader
    bool m_created = false; // the pad file is ours to remove
    // The master's header when the file is too short to hold one.
    std::unique_ptr<std::uint32_t[]> m_ownHeader;
    int m_padEntry = -1;
    int m_semEntries[2] = {-1, -1};
    struct Semaphores;
    std::unique_ptr<Semaphores> m_sems;
    std::uint32_t m_lastWritten = 0;
    bool m_requestPending = false;
    pid_t m_child = -1;
    bool m_childDone = false;
    int m_childStatus = -1;
};

} // namespace TestHost
