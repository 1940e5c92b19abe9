#pragma once
// The slave's end of the channel to the host-side plug-in: the mapped pad file and the two named
// semaphores (or, in the broken-system mode, the two wake-up counters inside the pad). There is
// one broker per process; it has no instances. Traffic strictly alternates: the slave writes a
// request and wakes the master, then waits until the master has written its reply and woken it.
//
// Failures throw std::runtime_error with the channel's fixed texts. A broken precondition of the
// protocol (a reply code, size or block number that the master must never send) ends the process
// at once through the assertion line, without a reply and without an alert.

#include "hostbridge/RpcProtocol.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The host process's id, 0 until the first initBroker records the pad's master_pid. It survives
// doneBroker.
extern int host_id;

class RpcSlaveBroker {
public:
    RpcSlaveBroker() = delete;

    // Opens the pad and, unless the pad asks for the broken-system mode, the two semaphores.
    // True when open; a second call while open returns true at once.
    static bool initBroker(const char* name);
    // Closes the semaphores and the pad; removes neither.
    static void doneBroker();
    static bool isOpen();

    // Sends one request and waits for the master's reply; true when a valid reply is in the pad.
    // Only the colour picker's request ignores the reply time-out.
    static bool send_message(std::uint32_t id, const void* buff = nullptr, std::uint32_t buff_len = 0,
                             bool ignoreTimeout = false);
    // The form for records: the size comes from the record's first word.
    template <class Record, class = std::enable_if_t<std::is_class_v<Record>>>
    static bool send_message(std::uint32_t id, const Record& record, bool ignoreTimeout = false)
    {
        static_assert(std::is_standard_layout_v<Record> && offsetof(Record, size) == 0);
        return send_message(id, &record, record.size, ignoreTimeout);
    }

    static std::uint32_t message_code();
    static std::uint32_t data_size();
    static std::uint32_t get_max_data_size();
    // Whether the master's byte-order word differs from ours.
    static bool other_byte_order();
    static bool broken_system();

    // Copies the reply record over the caller's, whose size word holds the expected size.
    template <class Record> static void load(Record& record)
    {
        static_assert(std::is_standard_layout_v<Record> && offsetof(Record, size) == 0);
        load_record(&record);
    }
    // The same for a record given by its address; its first word is the expected size.
    static void load_record(void* record);

    // Waits for the slave's wake-up at most the given time.
    static bool slave_wait(std::uint32_t milliseconds);

    // Receives a stream whose first block is already in the pad. False for no buffer or size 0.
    static bool receive_data_block(void* buff, std::size_t size);
    // Sends a stream; the master's reply to the last block stays in the pad for the caller.
    static bool send_data_block(const void* buff, std::size_t size);

    // Whether the stream that has just begun holds all of its size bytes in the first block,
    // which is in the pad now: a valid first block of exactly that size.
    static bool whole_in_first_block(std::size_t size);
    // A reader of the pad's payload in place: called once, and then forgotten, before anything
    // next overwrites the payload (a message sent). Null forgets the one set.
    static void set_pad_reader(void (*release)());

    // Wakes the master without a request (the slave's disconnection); nothing in the
    // broken-system mode or without a semaphore.
    static void post_master();

    static RpcMsgPad* pad();

private:
    static bool try_flag_slave();
    static bool timed_flag_slave(std::uint32_t milliseconds);
    static void post_flag_master();
    static void post_flag_slave();
    static bool wait_slice();
    static void check_host_alive();
};

// The limits of the waits: the defaults, or a shorter value from the test-only environment
// variables named in RpcProtocol.h.
std::uint32_t rpcReplyTimeoutMs();
std::uint32_t rpcInitTimeoutMs();
